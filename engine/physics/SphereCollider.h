#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A sphere of `radius` around `center`; its object's largest scale axis scales the radius.
class SphereCollider final : public Collider {
  public:
    /// Fields for content: center, isTrigger, radius.
    static void describe(Schema<SphereCollider>& s);

    /// Radius before scale; must be greater than 0.
    float radius() const { return radius_; }
    void setRadius(float radius);

    WorldShape worldShape() const override;
    std::string sizeProblem() const override;

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
