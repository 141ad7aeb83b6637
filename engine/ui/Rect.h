#pragma once
#include "engine/math/Math.h"

namespace engine {

/// An axis-aligned rectangle from `min` (bottom left) to `max` (top right).
struct Rect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    /// Width and height.
    Vec2 size() const { return max - min; }
    /// The middle point.
    Vec2 center() const { return (min + max) * 0.5f; }
    /// True when `p` lies inside or on the border.
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
