#pragma once
#include <cstdint>
#include <memory>

#include "engine/media/AudioClip.h"

namespace engine {

/// One sound handed to the output.
struct AudioPlay {
    /// The playing source (stable for the source's life).
    std::uint64_t source = 0;
    std::shared_ptr<const AudioClip> clip;
    /// 0..1, already 0 for a muted source.
    float volume = 1.f;
    float pitch = 1.f;
    bool loop = false;
    /// A one-shot plays beside the source's own clip and is not cut by the next play.
    bool oneShot = false;
};

/// What actually makes the sound (the window backend's mixer). Headless there is none.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    /// Starts a sound; a play that is not a one-shot replaces the source's own clip.
    virtual void play(const AudioPlay& sound) = 0;
    /// Silences everything of `source`, its one-shots included.
    virtual void stop(std::uint64_t source) = 0;
    /// Changes the volume of what `source` plays (0 when it was muted).
    virtual void setVolume(std::uint64_t source, float volume) = 0;
};

}  // namespace engine
