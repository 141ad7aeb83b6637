#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// The local axis a capsule's length runs along.
enum class CapsuleDirection { X, Y, Z };

/// A capsule `height` long in all (caps included) and `radius` thick, along `direction`.
/// A height below twice the radius makes a sphere.
class CapsuleCollider final : public Collider {
  public:
    /// Fields for content: center, isTrigger, radius, height, direction.
    static void describe(Schema<CapsuleCollider>& s);

    /// Radius before scale; must be greater than 0.
    float radius() const { return radius_; }
    void setRadius(float radius);
    /// Full length, caps included; must be greater than 0.
    float height() const { return height_; }
    void setHeight(float height);
    /// The local axis the length runs along.
    CapsuleDirection direction() const { return direction_; }
    void setDirection(CapsuleDirection direction);

    WorldShape worldShape() const override;
    std::string sizeProblem() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

/// An upright capsule around `centre` with its scale applied: the shape of capsule colliders
/// along Y and of character movers.
WorldShape capsuleShape(Vec3 centre, Quat rotation, Vec3 scale, float radius, float height,
                        int axis);

}  // namespace engine
