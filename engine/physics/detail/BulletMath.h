#pragma once
// Bullet takes our coordinates unchanged: both rotate points by the same matrices, so a pose
// crosses the boundary number for number (the left-handed frame only matters on screen).
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "engine/math/Math.h"

namespace engine::detail {

static_assert(sizeof(btScalar) == 4, "link the single-precision Bullet build");

using engine::isFinite;

/// True when every part of `q` is finite.
inline bool isFinite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(Vec3 p, Quat q) {
    return btTransform(toBt(q), toBt(p));
}

inline bool isFinite(const btTransform& t) {
    // Nought times a finite number is nought, times an infinity or NaN it is NaN.
    const btMatrix3x3& m = t.getBasis();
    float zero = 0.f * t.getOrigin().x() + 0.f * t.getOrigin().y() + 0.f * t.getOrigin().z();
    for (int i = 0; i < 3; ++i) zero += 0.f * m[i].x() + 0.f * m[i].y() + 0.f * m[i].z();
    return zero == 0.f;
}

inline bool isFinite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

}  // namespace engine::detail
