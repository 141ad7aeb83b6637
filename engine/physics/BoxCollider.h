#pragma once
#include "engine/physics/Collider.h"

namespace engine {

/// A box of `size` around `center`, turned and scaled with its object.
class BoxCollider final : public Collider {
  public:
    /// Fields for content: center, isTrigger, size.
    static void describe(Schema<BoxCollider>& s);

    /// Full size along the local axes; every part must be greater than 0.
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

    WorldShape worldShape() const override;
    std::string sizeProblem() const override;

  private:
    Vec3 size_{1.f};
};

}  // namespace engine
