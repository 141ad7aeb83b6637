#pragma once
#include <optional>

class btCollisionObject;

namespace engine::detail {

/// The distance between the surfaces of two Bullet objects, negative when they overlap (then
/// it only says by at least how much), worked out directly for a sphere or capsule against a
/// box; nothing for any other pair of shapes.
std::optional<float> roundedToBoxDistance(const btCollisionObject& a, const btCollisionObject& b);

}  // namespace engine::detail
