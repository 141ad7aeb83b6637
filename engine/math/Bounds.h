#pragma once
#include "engine/math/Math.h"

namespace engine {

/// An axis-aligned box in world space: centre and half size.
struct Bounds {
    Vec3 center{0.f};
    Vec3 extents{0.f};

    /// The box spanning `lo` to `hi`.
    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    /// Full size on each axis.
    Vec3 size() const { return extents * 2.f; }
    /// True when `p` lies inside or on the box.
    bool contains(Vec3 p) const {
        return glm::all(glm::lessThanEqual(glm::abs(p - center), extents));
    }
    /// Grows the box to hold `o` as well.
    void encapsulate(const Bounds& o) {
        *this = fromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max()));
    }
};

}  // namespace engine
