/*
 * Keeps the clock of a burst, not its particles: play stamps the game time and isPlaying compares
 * the current time with that stamp. Enabling joins the list of enabled bursts and may start one.
 */
#include "engine/media/ParticleBurst.h"

#include "engine/core/EnabledList.h"
#include "engine/core/Runtime.h"

namespace engine {

void ParticleBurst::play() {
    startTime_ = gameObject().runtime().time().time();
    playing_ = true;
    // Counts restarts too, so two plays at the same game time can still be told apart.
    ++playCount_;
}

// Nothing resets playing_ when the time runs out, so both tests are needed. Played at 10.0 with a
// lifetime of 1, it is true at 10.5 and false at 11.0.
bool ParticleBurst::isPlaying() const {
    return playing_ && gameObject().runtime().time().time() - startTime_ < double(lifetime);
}

void ParticleBurst::onEnable() {
    EnabledList<ParticleBurst>::enabled(*this);
    if (playOnEnable) play();
}

// Does not stop the burst: enabled again within its lifetime, it is still playing.
void ParticleBurst::onDisable() {
    EnabledList<ParticleBurst>::disabled(*this);
}

void ParticleBurst::describe(Schema<ParticleBurst>& s) {
    s.field("count", &ParticleBurst::count);
    s.field("lifetime", &ParticleBurst::lifetime);
    s.field("speed", &ParticleBurst::speed);
    s.field("size", &ParticleBurst::size);
    s.field("color", &ParticleBurst::color);
    s.field("endColor", &ParticleBurst::endColor);
    s.field("sizeAtEnd", &ParticleBurst::sizeAtEnd);
    s.field("jitter", &ParticleBurst::jitter);
    s.field("gravity", &ParticleBurst::gravity);
    s.field("spread", &ParticleBurst::spread);
    s.field("shape", &ParticleBurst::shape).names({"dot", "square", "spark"});
    s.field("glow", &ParticleBurst::glow);
    s.field("playOnEnable", &ParticleBurst::playOnEnable);
    s.method("play", &ParticleBurst::play);
    s.method("stop", &ParticleBurst::stop);
    s.check([](const ParticleBurst& p, std::vector<std::string>& problems) {
        if (p.count < 0) problems.push_back("count must not be negative");
        // The float checks are negated so that NaN, which fails every comparison, is reported as
        // well.
        if (!(p.lifetime > 0.f)) problems.push_back("lifetime must be above 0");
        if (!(p.size >= 0.f)) problems.push_back("size must not be negative");
        if (!(p.sizeAtEnd >= 0.f)) problems.push_back("sizeAtEnd must not be negative");
        if (!(p.jitter >= 0.f && p.jitter <= 1.f)) problems.push_back("jitter must be within 0..1");
        if (!(p.spread >= 0.f && p.spread <= 180.f))
            problems.push_back("spread must be within 0..180 degrees");
    });
}

}  // namespace engine
