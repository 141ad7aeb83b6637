#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/AudioOutput.h"

struct Mix_Chunk;

namespace engine {

/// The audio output of a windowed run, through SDL2_mixer: each source's own clip plays on a
/// channel of its own, so the next play on a source cuts the one before; one-shots take
/// further channels. Pitch is applied by resampling the clip.
class SdlAudio : public AudioOutput {
  public:
    /// Opens the audio device. Without one (no sound card or sound server) SDL's silent
    /// "dummy" driver is used instead; an SDL_AUDIODRIVER set by the user is respected. Null
    /// with `error` set when not even that opens.
    static std::unique_ptr<SdlAudio> open(std::string& error);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const AudioPlay& sound) override;
    void stop(std::uint64_t source) override;
    void setVolume(std::uint64_t source, float volume) override;

    /// The SDL audio driver in use ("pulseaudio", "alsa", "dummy", ...).
    std::string driver() const;
    /// Channels sounding for `source` now, its one-shots included.
    int soundingChannels(std::uint64_t source) const;
    /// The clip `source`'s own channel sounds now, or null.
    const AudioClip* playingClip(std::uint64_t source) const;
    /// The mixer volume (0..128) of `source`'s own channel, or -1 when it sounds nothing.
    int channelVolume(std::uint64_t source) const;

  private:
    struct Owner {
        std::uint64_t source = 0;
        bool oneShot = false;
        const AudioClip* clip = nullptr;
    };
    struct ChunkKey {
        const AudioClip* clip;
        int pitchStep;  // pitch in hundredths
        auto operator<=>(const ChunkKey&) const = default;
    };
    struct Chunk;

    SdlAudio() = default;
    Mix_Chunk* chunkFor(const AudioPlay& sound);
    int freeChannel();
    bool sounding(int channel) const;

    int frequency_ = 0;
    int deviceChannels_ = 0;
    bool sixteenBit_ = false;
    std::vector<Owner> owners_;  // by mixer channel
    std::map<ChunkKey, std::unique_ptr<Chunk>> chunks_;
};

}  // namespace engine
