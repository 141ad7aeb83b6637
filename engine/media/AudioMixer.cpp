/*
 * Logs plays and stops and forwards them to an output when one is set. The log entry comes before
 * the look at output_, so a run without sound leaves the same records. voices_ remembers per
 * source id the volume last worked out, which afterLateUpdate compares with the present one to
 * send changes on.
 */
#include "engine/media/AudioMixer.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/media/AudioSource.h"

namespace engine {

void AudioMixer::play(const AudioSource& source, std::shared_ptr<const AudioClip> clip,
                      bool oneShot, float volumeScale) {
    if (!clip) return;
    record(AudioRecord::Kind::Play, source, clip.get(), oneShot);
    if (runtime_.trace().enabled())
        runtime_.trace().write(
            {{"ev", "audio"}, {"source", source.gameObject().path()}, {"clip", clip->name}});
    if (!output_) return;
    const float volume = volumeOf(source);
    // One entry per source, overwritten by its next play. The scale stays out of it: at volume 0.5
    // and scale 0.4 the output gets 0.2 while 0.5 is kept, so the next afterLateUpdate sees no
    // change and the 0.2 stands.
    voices_[source.id()] = {Ref<AudioSource>(source), volume};
    output_->play(
        {source.id(), std::move(clip), volume * volumeScale, source.pitch, source.loop, oneShot});
}

void AudioMixer::stop(const AudioSource& source) {
    // The record takes the name of the clip the last play started, and an empty name when the
    // source has played only one-shots.
    record(AudioRecord::Kind::Stop, source, source.playingClip().get(), false);
    if (!output_) return;
    voices_.erase(source.id());
    output_->stop(source.id());
}

void AudioMixer::record(AudioRecord::Kind kind, const AudioSource& source, const AudioClip* clip,
                        bool oneShot) {
    const Time& t = runtime_.time();
    records_.push_back({kind, t.frameCount(), t.realtimeSinceStartup(), source.gameObject().path(),
                        clip ? clip->name : std::string(), oneShot});
}

std::vector<AudioRecord> AudioMixer::plays() const {
    std::vector<AudioRecord> out;
    for (const AudioRecord& r : records_)
        if (r.kind == AudioRecord::Kind::Play) out.push_back(r);
    return out;
}

std::vector<std::string> AudioMixer::clipsPlayed() const {
    std::vector<std::string> out;
    for (const AudioRecord& r : records_)
        if (r.kind == AudioRecord::Kind::Play) out.push_back(r.clip);
    return out;
}

float AudioMixer::volumeOf(const AudioSource& source) const {
    return silenced(source) ? 0.f : source.effectiveVolume();
}

void AudioMixer::afterLateUpdate() {
    if (!output_) return;
    for (auto it = voices_.begin(); it != voices_.end();) {
        const AudioSource* s = it->second.source.get();
        if (!s || !s->isSounding()) {
            // erase returns the following entry, so this path must not advance the iterator again.
            it = voices_.erase(it);
            continue;
        }
        if (const float v = volumeOf(*s); v != it->second.volume) {
            it->second.volume = v;
            output_->setVolume(it->first, v);
        }
        ++it;
    }
}

AudioMixer& audio() {
    auto* m = runtime().service<AudioMixer>();
    if (!m) throw std::logic_error("no audio mixer");
    return *m;
}

}  // namespace engine
