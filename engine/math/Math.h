#pragma once
// Vector types and the engine's space conventions: +X right, +Y up, +Z forward (left-handed),
// angles in degrees, Euler (x = pitch, y = yaw, z = roll) composed as yaw * pitch * roll.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;

inline constexpr Vec3 kForward{0.f, 0.f, 1.f};
inline constexpr Vec3 kUp{0.f, 1.f, 0.f};
inline constexpr Vec3 kRight{1.f, 0.f, 0.f};

/// Rotation of `degrees` about `axis` (normalised here); positive yaw about +Y turns +Z to +X.
Quat angleAxis(float degrees, Vec3 axis);
/// Rotation from Euler degrees (pitch, yaw, roll): yaw(Y) * pitch(X) * roll(Z).
Quat euler(Vec3 degrees);
/// Euler degrees (pitch, yaw, roll) of `q`, each in [0, 360).
Vec3 eulerAngles(Quat q);
/// Rotation whose +Z is `forward` and whose +Y leans to `up`; identity for a zero forward.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
/// Spherical interpolation from `a` to `b`, `t` clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
/// Angle between two rotations in degrees.
float angleBetween(Quat a, Quat b);
/// Rotation turning `from` towards `to` by at most `maxDegrees`.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
/// Moves `current` towards `target` by at most `maxDelta`, never overshooting.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
/// Shortest signed difference `target - current` in degrees, in [-180, 180].
float deltaAngle(float current, float target);
/// Vector lerp with `t` clamped to 0..1.
Vec3 lerp(Vec3 a, Vec3 b, float t);
/// Scalar lerp with `t` clamped to 0..1.
float lerp(float a, float b, float t);
/// `v` with its length limited to `maxLength`.
Vec3 clampMagnitude(Vec3 v, float maxLength);
/// Length of `v` (0 for the zero vector).
inline float length(Vec3 v) {
    return glm::length(v);
}
/// Distance between two points.
inline float distance(Vec3 a, Vec3 b) {
    return glm::distance(a, b);
}
/// `v` scaled to length 1, or zero when `v` is (almost) zero.
Vec3 normalizeSafe(Vec3 v);
/// True when every component of `v` is finite.
bool isFinite(Vec3 v);

}  // namespace engine
