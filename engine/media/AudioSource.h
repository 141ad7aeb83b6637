#pragma once
#include <cstdint>
#include <memory>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace engine {

/// Plays clips at the object. Every play and stop goes through the `AudioMixer`, which
/// records it and hands it to the audio output. A source that is not enabled and active
/// plays nothing; disabling a source silences it.
class AudioSource : public Component {
  public:
    /// What `play` plays.
    std::shared_ptr<const AudioClip> clip;
    /// 0..1.
    float volume = 1.f;
    /// Playback rate: 2 plays twice as fast and ends in half the time.
    float pitch = 1.f;
    bool loop = false;
    /// Plays `clip` when the component is first enabled in an active object; a copy of a source
    /// that had already woken then (`instantiate` of a live object) does not play again.
    bool playOnAwake = true;
    /// Plays at volume 0; the plays still count.
    bool mute = false;

    /// Plays `clip` from its start, cutting what this source's last play still sounds. Without
    /// a clip it only stops.
    void play();
    /// Silences the source, its one-shots included.
    void stop();
    /// Plays `oneShot` once beside the source's own clip, at `volumeScale` of its volume; a
    /// later `play` does not cut it.
    void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.f);
    /// True while the clip of the last `play` sounds: looping, or until its length (at the
    /// current pitch) has passed in unscaled time. A pitch of 0 or below holds it playing.
    bool isPlaying() const;
    /// True while the own clip or a one-shot sounds.
    bool isSounding() const;
    /// The clip the last `play` started; null before any.
    const std::shared_ptr<const AudioClip>& playingClip() const { return playing_; }
    /// The volume the output should use: 0 when muted, else `volume` within 0..1.
    float effectiveVolume() const;
    /// Names this source towards the audio output.
    std::uint64_t id() const { return handle().key(); }

    /// The first enable in an active object plays on awake.
    void onEnable() override;
    /// Silences the source.
    void onDisable() override;

    static void describe(Schema<AudioSource>& s);

  private:
    // Seconds of unscaled time the clip lasts at the current pitch (infinite when held).
    double playingTime(const AudioClip& c) const;

    std::shared_ptr<const AudioClip> playing_;
    double startedAt_ = 0.0;
    double oneShotsUntil_ = 0.0;
    bool hasPlayed_ = false;
    bool firstEnableSeen_ = false;
};

}  // namespace engine
