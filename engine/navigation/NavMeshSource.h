#pragma once
#include "engine/core/Component.h"

namespace engine {

template <class T>
class Schema;

/// Marks the colliders of its object and of everything below it as navigation geometry of
/// `area`. Once a scene marks any object, only marked geometry makes its navigation mesh.
class NavMeshSource final : public Component {
  public:
    /// Fields for content: area.
    static void describe(Schema<NavMeshSource>& s);

    /// Navigation area 0..15: kWalkableArea, kNotWalkableArea (blocks only), or another.
    int area() const { return area_; }
    void setArea(int area) { area_ = area; }

  private:
    int area_ = 0;
};

}  // namespace engine
