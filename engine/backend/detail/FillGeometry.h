#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Image.h"

namespace engine {

/// The part of an image that `amount` (0..1) of `method` shows, as a list of triangles (three
/// points each) in the image's unit square: x from left to right, y from bottom to top, which
/// are also the picture's coordinates. Horizontal fills from the left, vertical from the
/// bottom, radial from the bottom centre line clockwise around the middle.
std::vector<Vec2> fillTriangles(FillMethod method, float amount);

}  // namespace engine
