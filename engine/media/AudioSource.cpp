/*
 * Keeps track of what a source sounds by the clock, without asking the output. play notes a start
 * time and playOneShot an end time, both in unscaled seconds, and isPlaying and isSounding compare
 * them with the present time. The mixer is told after that state is set, and a runtime without a
 * mixer still keeps it.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/media/AudioMixer.h"

namespace engine {

namespace {

AudioMixer* mixerOf(const Component& c) {
    return c.gameObject().runtime().service<AudioMixer>();
}

double now(const Component& c) {
    return c.gameObject().runtime().time().unscaledTime();
}

}  // namespace

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    if (!clip) {
        // Only a sounding own clip leads to a stop here; one-shots running alone go on.
        if (isPlaying()) stop();
        return;
    }
    playing_ = clip;
    startedAt_ = now(*this);
    hasPlayed_ = true;
    if (AudioMixer* m = mixerOf(*this)) m->play(*this, clip, false, 1.f);
}

void AudioSource::stop() {
    // Must be read before the fields below are cleared, or it would be false every time and the
    // mixer would never hear of the stop. playing_ is kept so that the mixer can still name the
    // clip.
    const bool sounding = isSounding();
    hasPlayed_ = false;
    oneShotsUntil_ = 0.0;
    if (!sounding) return;
    if (AudioMixer* m = mixerOf(*this)) m->stop(*this);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !isActiveAndEnabled()) return;
    // A short one-shot must not cut the time of a longer one: if one lasts until 12 s, another of
    // 1 s started at 10 s leaves 12. The pitch of this moment fixes the end; later pitch changes
    // do not move it.
    oneShotsUntil_ = std::max(oneShotsUntil_, now(*this) + playingTime(*oneShot));
    if (AudioMixer* m = mixerOf(*this)) m->play(*this, std::move(oneShot), true, volumeScale);
}

double AudioSource::playingTime(const AudioClip& c) const {
    // Written as a negation so that NaN also counts as held. Otherwise a clip of 3 s at pitch 2
    // lasts 1.5 s.
    if (!(pitch > 0.f)) return std::numeric_limits<double>::infinity();
    return c.length / double(pitch);
}

bool AudioSource::isPlaying() const {
    if (!hasPlayed_ || !playing_) return false;
    return loop || now(*this) - startedAt_ < playingTime(*playing_);
}

bool AudioSource::isSounding() const {
    return isPlaying() || now(*this) < oneShotsUntil_;
}

float AudioSource::effectiveVolume() const {
    return mute ? 0.f : std::clamp(volume, 0.f, 1.f);
}

void AudioSource::onEnable() {
    if (firstEnableSeen_) return;
    // Set even when playOnAwake is off, so turning that on later does not make a re-enable play.
    firstEnableSeen_ = true;
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::describe(Schema<AudioSource>& s) {
    s.field("clip", &AudioSource::clip);
    s.field("volume", &AudioSource::volume).range(0, 1);
    s.field("pitch", &AudioSource::pitch);
    s.field("loop", &AudioSource::loop);
    s.field("playOnAwake", &AudioSource::playOnAwake);
    // Copied with the object: a copy of a live source that has woken does not play on awake
    // again, so copying a sounding effect does not start its sound a second time.
    s.field("awoken", &AudioSource::firstEnableSeen_).hidden();
    s.field("mute", &AudioSource::mute);
    s.method("play", &AudioSource::play);
    s.method("stop", &AudioSource::stop);
    s.check([](const AudioSource& a, std::vector<std::string>& problems) {
        if (!(a.volume >= 0.f && a.volume <= 1.f)) problems.push_back("volume must be within 0..1");
        if (!(a.pitch > 0.f)) problems.push_back("pitch must be above 0");
    });
}

}  // namespace engine
