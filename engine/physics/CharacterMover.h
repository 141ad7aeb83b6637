#pragma once
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

/// Which sides of a character mover touched something during its last move.
enum CollisionFlags : std::uint8_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

/// An upright capsule moved by explicit displacements: it stops at static and kinematic
/// colliders and slides along them. It takes part in the world as a kinematic collider, so
/// it enters triggers and queries find it.
class CharacterMover final : public Collider {
  public:
    /// Fields for content: center, radius, height, slopeLimit, skinWidth.
    static void describe(Schema<CharacterMover>& s);

    /// Radius of the capsule before scale.
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// Full height, caps included.
    float height() const { return height_; }
    void setHeight(float height);
    /// Steepest slope, in degrees, that counts as ground.
    float slopeLimit() const { return slopeLimit_; }
    /// Gap kept between the capsule and what it touches.
    float skinWidth() const { return skinWidth_; }

    /// Moves by `displacement` (world units, no gravity added): sweeps the capsule, stops short
    /// of static and kinematic solids, slides along them and returns which sides touched.
    /// An inactive or disabled mover does not move.
    std::uint8_t move(Vec3 displacement);
    /// True when the last move ended standing on ground no steeper than the slope limit.
    bool isGrounded() const { return grounded_; }
    /// Displacement of the last move divided by the frame time it happened in.
    Vec3 velocity() const { return velocity_; }

    WorldShape worldShape() const override;
    std::string sizeProblem() const override;
    bool isCharacterMover() const override { return true; }

  private:
    friend class detail::Simulation;

    float radius_ = 0.5f;
    float height_ = 2.f;
    float slopeLimit_ = 45.f;
    float skinWidth_ = 0.02f;
    bool grounded_ = false;
    Vec3 velocity_{0.f};
};

}  // namespace engine
