#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

/// How one particle of a burst is drawn.
enum class ParticleShape {
    Dot,     ///< a round spot, soft at its rim (droplets, fire, smoke)
    Square,  ///< a hard-edged chip (debris)
    Spark,   ///< a thin streak along its flight
};

/// A short burst of particles (a muzzle flash, blood, debris): `count` particles leave the
/// object at `speed` when it plays and live `lifetime` seconds of game time.
class ParticleBurst : public Component {
  public:
    int count = 20;
    float lifetime = 1.f;
    float speed = 5.f;
    float size = 0.1f;
    Color color{1.f, 1.f, 1.f, 1.f};
    /// The colour the particles turn to by the end of their life; unset (all below 0), `color`.
    Color endColor{-1.f, -1.f, -1.f, -1.f};
    /// A particle's size at the end of its life, as a share of `size` (smoke grows: above 1).
    float sizeAtEnd = 0.5f;
    /// How much the particles' sizes and speeds differ from one another, 0..1.
    float jitter = 0.4f;
    /// Units a second squared the particles fall by (below 0 they rise, like smoke).
    float gravity = 0.f;
    /// Half the angle, in degrees, of the cone around the object's +Z the particles leave in
    /// (180: every way).
    float spread = 180.f;
    ParticleShape shape = ParticleShape::Dot;
    /// Gives light rather than covering what is behind (fire, sparks).
    bool glow = false;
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

    /// Plays when `playOnEnable`; joins and leaves the runtime's list of the drawn ones.
    void onEnable() override;
    void onDisable() override;

    static void describe(Schema<ParticleBurst>& s);

  private:
    double startTime_ = 0.0;
    int playCount_ = 0;
    bool playing_ = false;
};

}  // namespace engine
