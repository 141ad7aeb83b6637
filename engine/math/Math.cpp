/*
 * Implements the rotation, angle and vector helpers on top of glm, in degrees at the interface and
 * radians inside. Most of the care goes into degenerate input: zero vectors, parallel directions,
 * and rounding that would push a value out of a function's domain.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// -90 gives 270. A tiny negative angle plus 360 can round to exactly 360, which the last line
// turns into 0.
float wrap360(float a) {
    float r = std::fmod(a, 360.f);
    if (r < 0.f) r += 360.f;
    // fmod can return 360 - tiny; keep the range half-open
    return r >= 360.f ? 0.f : r;
}
}  // namespace

Quat angleAxis(float degrees, Vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), normalizeSafe(axis));
}

Quat euler(Vec3 d) {
    // The rightmost factor acts first: roll, then pitch, then yaw.
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

Vec3 eulerAngles(Quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; forward = column 2, up = column 1
    const float sinPitch = std::clamp(-m[2][1], -1.f, 1.f);
    // Positive pitch tips forward towards -Y, hence the negated y of the forward column.
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // Within about 0.26 degrees of vertical, yaw and roll turn about nearly the same axis and
    // cannot be told apart.
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.f;
    }
    return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(yaw)), wrap360(glm::degrees(roll))};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = normalizeSafe(forward);
    if (f == Vec3(0.f)) return Quat(1.f, 0.f, 0.f, 0.f);
    Vec3 r = glm::cross(up, f);
    // `up` parallel to `f` leaves no sideways direction, so another axis stands in; the 0.9 test
    // picks one that cannot be parallel to `f` itself.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.z) < 0.9f ? kForward : kRight, f);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quat slerp(Quat a, Quat b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.f, 1.f));
}

float angleBetween(Quat a, Quat b) {
    // `q` and `-q` are the same rotation, hence the absolute value; the cap at 1 keeps rounding
    // from making `acos` return NaN.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return glm::degrees(2.f * std::acos(d));
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    // Also avoids dividing by an angle near zero. Otherwise 90 degrees apart with a limit of 30
    // gives a fraction of 1/3.
    if (angle <= 1e-4f) return to;
    return glm::slerp(from, to, std::min(1.f, maxDegrees / angle));
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0.f) return target;
    return current + d / len * maxDelta;
}

float deltaAngle(float current, float target) {
    // From 350 to 10 the remainder is -340, which becomes +20.
    float d = std::fmod(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

Vec3 clampMagnitude(Vec3 v, float maxLength) {
    const float len = glm::length(v);
    return len > maxLength && len > 0.f ? v * (maxLength / len) : v;
}

Vec3 normalizeSafe(Vec3 v) {
    const float len = glm::length(v);
    return len > 1e-12f ? v / len : Vec3(0.f);
}

bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace engine
