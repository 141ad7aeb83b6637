#pragma once
#include <optional>

#include <LinearMath/btVector3.h>

class btCollisionObject;

namespace engine::detail {

/// The distance between the surfaces of two Bullet objects, negative when they overlap (then
/// it only says by at least how much), worked out directly for a sphere or capsule against a
/// box; nothing for any other pair of shapes.
std::optional<float> roundedToBoxDistance(const btCollisionObject& a, const btCollisionObject& b);

/// Where the segment a + t d, t in [0, 1], comes nearest the box of half size `h` about the
/// origin: the least such t, the greatest t of the stretch from it that is just as near (the
/// same t unless the segment runs parallel to a face or edge there), and the distance (0 inside
/// the box).
struct SegmentNearest {
    float t;
    float until;
    float distance;
};
SegmentNearest segmentNearestBox(const btVector3& a, const btVector3& d, const btVector3& h);

}  // namespace engine::detail
