#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

/// A rectangle of whole screen pixels, `min` included and `max` left out.
struct PixelRect {
    glm::ivec2 min{0};
    glm::ivec2 max{0};

    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Where the user interface will cover the cameras' picture with opaque pixels, whatever lies
/// beneath: the scene need not shade there.
struct Occlusion {
    /// Pixels the interface paints opaquely.
    std::vector<PixelRect> covered;
    /// The smallest rectangle holding every pixel that `covered` leaves open; empty when the
    /// interface covers the whole screen.
    PixelRect open;
};

/// The pixels whose centres lie inside `r` (screen pixels, y up), and not on its border.
PixelRect pixelsInside(const Rect& r);

/// `covered`, with the rectangle of the `size`-pixel screen that they leave open.
Occlusion makeOcclusion(std::vector<PixelRect> covered, glm::ivec2 size);

}  // namespace engine
