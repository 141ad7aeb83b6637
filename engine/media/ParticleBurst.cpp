/*
 * Tracks a burst as a start time and a flag, and leaves its end to be worked out from game time
 * when asked.
 */
#include "engine/media/ParticleBurst.h"

#include "engine/core/Runtime.h"

namespace engine {

void ParticleBurst::play() {
    startTime_ = gameObject().runtime().time().time();
    playing_ = true;
    // Counts restarts too, so two plays at the same game time can still be told apart.
    ++playCount_;
}

bool ParticleBurst::isPlaying() const {
    // The flag stays set after the burst runs out; the time test ends it. Started at 2 with
    // lifetime 1, it is over at 3.
    return playing_ && gameObject().runtime().time().time() - startTime_ < double(lifetime);
}

void ParticleBurst::onEnable() {
    if (playOnEnable) play();
}

void ParticleBurst::describe(Schema<ParticleBurst>& s) {
    s.field("count", &ParticleBurst::count);
    s.field("lifetime", &ParticleBurst::lifetime);
    s.field("speed", &ParticleBurst::speed);
    s.field("size", &ParticleBurst::size);
    s.field("color", &ParticleBurst::color);
    s.field("playOnEnable", &ParticleBurst::playOnEnable);
    s.method("play", &ParticleBurst::play);
    s.method("stop", &ParticleBurst::stop);
    s.check([](const ParticleBurst& p, std::vector<std::string>& problems) {
        if (p.count < 0) problems.push_back("count must not be negative");
        if (!(p.lifetime > 0.f)) problems.push_back("lifetime must be above 0");
        if (!(p.size >= 0.f)) problems.push_back("size must not be negative");
    });
}

}  // namespace engine
