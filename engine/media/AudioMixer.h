#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioOutput.h"

namespace engine {

class AudioSource;
class Runtime;

/// One play or stop of an audio source, as the mixer received it.
struct AudioRecord {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    std::uint64_t frame = 0;
    /// Real time since the run began.
    double realTime = 0.0;
    /// Slash path of the source's object.
    std::string source;
    /// Name of the clip played; for a stop, of the clip the source's last play started.
    std::string clip;
    bool oneShot = false;
};

/// Receives every play and stop of every audio source: keeps the record that tests assert
/// on, writes the "audio" trace event of each play, and hands everything to the audio output
/// when there is one (headless there is none).
class AudioMixer : public Service {
  public:
    explicit AudioMixer(Runtime& runtime) : runtime_(runtime) {}

    /// `source` starts `clip` (beside its own clip when `oneShot`).
    void play(const AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot,
              float volumeScale);
    /// `source` fell silent.
    void stop(const AudioSource& source);

    /// Every play and stop so far, in order.
    const std::vector<AudioRecord>& records() const { return records_; }
    /// Only the plays.
    std::vector<AudioRecord> plays() const;
    /// Names of the clips played, in order.
    std::vector<std::string> clipsPlayed() const;

    /// Sets what makes the sound; null for none.
    void setOutput(std::unique_ptr<AudioOutput> output) { output_ = std::move(output); }
    /// What makes the sound, or null.
    AudioOutput* output() const { return output_.get(); }

    /// Sets the rule that silences sources (a player's sound settings); the plays still count.
    void setSilencer(std::function<bool(const AudioSource&)> silenced) {
        silencer_ = std::move(silenced);
    }
    /// True when the silencing rule holds for `source`.
    bool silenced(const AudioSource& source) const { return silencer_ && silencer_(source); }
    /// The volume the output plays `source` at: 0 when silenced, else its effective volume.
    float volumeOf(const AudioSource& source) const;

    /// Passes volume and mute changes of sounding sources on to the output.
    void afterLateUpdate() override;

  private:
    struct Voice {
        Ref<AudioSource> source;
        float volume;
    };
    void record(AudioRecord::Kind kind, const AudioSource& source, const AudioClip* clip,
                bool oneShot);

    Runtime& runtime_;
    std::vector<AudioRecord> records_;
    std::unique_ptr<AudioOutput> output_;
    std::unordered_map<std::uint64_t, Voice> voices_;
    std::function<bool(const AudioSource&)> silencer_;
};

/// The current runtime's audio mixer; throws when there is none.
AudioMixer& audio();

}  // namespace engine
