#pragma once
#include <optional>

#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace engine {

/// A collider's solid in world space: a box, a sphere or a capsule, with scale applied.
struct WorldShape {
    enum class Kind { Box, Sphere, Capsule };

    Kind kind = Kind::Sphere;
    Vec3 centre{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 halfExtents{0.f};    // box
    float radius = 0.f;       // sphere and capsule
    float halfSegment = 0.f;  // capsule: half the distance between the centres of its caps
    int axis = 1;             // capsule: local axis of its segment, 0 = X, 1 = Y, 2 = Z

    /// Capsule cap centres (both equal the centre for the other kinds).
    Vec3 segmentA() const;
    Vec3 segmentB() const;
    /// The smallest width across the solid; what a move must exceed to be able to skip a thin
    /// volume entirely between two poses.
    float minWidth() const;
    /// The space the solid fills, in cubic units.
    float volume() const;
    /// True when every number in the shape is finite.
    bool isFinite() const;
};

/// Where a ray first enters a shape.
struct ShapeRayHit {
    float distance = 0.f;
    Vec3 point{0.f};
    Vec3 normal{0.f};
};

/// Axis-aligned box around the shape.
Bounds boundsOf(const WorldShape& s);
/// The point of the shape nearest to `p`; `p` itself when it lies inside.
Vec3 closestPoint(const WorldShape& s, Vec3 p);
/// Where the ray from `origin` along the unit `direction` enters the shape within `maxDistance`.
/// A ray that starts inside the shape does not hit it.
std::optional<ShapeRayHit> intersectRay(const WorldShape& s, Vec3 origin, Vec3 direction,
                                        float maxDistance);

}  // namespace engine
