#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

/// A short burst of particles (a muzzle flash, blood, debris): `count` particles leave the
/// object at `speed` when it plays and live `lifetime` seconds of game time.
class ParticleBurst : public Component {
  public:
    int count = 20;
    float lifetime = 1.f;
    float speed = 5.f;
    float size = 0.1f;
    Color color{1.f, 1.f, 1.f, 1.f};
    /// Plays each time the component becomes enabled and active.
    bool playOnEnable = true;

    /// Starts the burst now (again from the start when it was playing).
    void play();
    /// Ends the burst at once.
    void stop() { playing_ = false; }
    /// True from `play` until its particles' lifetime has passed in game time.
    bool isPlaying() const;
    /// Game time of the last `play`.
    double startTime() const { return startTime_; }
    /// Number of `play` calls so far.
    int playCount() const { return playCount_; }

    /// Plays when `playOnEnable`.
    void onEnable() override;

    static void describe(Schema<ParticleBurst>& s);

  private:
    double startTime_ = 0.0;
    int playCount_ = 0;
    bool playing_ = false;
};

}  // namespace engine
