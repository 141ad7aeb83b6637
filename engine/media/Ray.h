#pragma once
#include "engine/math/Math.h"

namespace engine {

/// A half line: where it starts and the unit direction it goes.
struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};

    /// The point `distance` units along the ray.
    Vec3 pointAt(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
