/*
 * Answers geometric questions about a world-space solid: its size, bounds, nearest point and where
 * a ray enters it. The shape queries branch on the kind and read just the fields that kind uses,
 * while isFinite tests every float whatever the kind. A capsule is handled as a segment with a
 * radius and a sphere as a segment of no length, so closestPoint serves both with one piece of
 * code. Ray and nearest-point queries on a box work in the box's own frame and rotate the result
 * back.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

Vec3 axisVector(int axis) {
    Vec3 v(0.f);
    v[axis] = 1.f;
    return v;
}

Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // Both ends coincide for a sphere, and dividing by a zero length would give NaN.
    if (len2 <= 0.f) return a;
    const float t = std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
    return a + ab * t;
}

// Entry distance of a ray into a sphere, for a ray starting outside it.
std::optional<float> raySphere(Vec3 o, Vec3 d, Vec3 c, float r) {
    // Solves t*t + 2*b*t + cc = 0, which needs a unit `d`. From 5 units away, aimed at the centre
    // with r = 1: b = -5, cc = 24, disc = 1, so t = 4.
    const Vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = glm::dot(m, m) - r * r;
    // Outside the sphere and heading away from it.
    if (cc > 0.f && b > 0.f) return std::nullopt;
    const float disc = b * b - cc;
    if (disc < 0.f) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t < 0.f) return std::nullopt;
    return t;
}

std::optional<ShapeRayHit> rayBox(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDist) {
    // Rotation keeps lengths, so a distance found in the box's frame holds in the world too.
    const Quat inv = glm::inverse(s.rotation);
    const Vec3 o = inv * (origin - s.centre);
    const Vec3 d = inv * dir;
    const Vec3& h = s.halfExtents;
    if (glm::all(glm::lessThan(glm::abs(o), h))) return std::nullopt;
    float tNear = -std::numeric_limits<float>::infinity();
    // Starting from maxDist makes a box out of reach fail the final tNear > tFar test.
    float tFar = maxDist;
    int nearAxis = -1;
    float nearSign = 0.f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: the ray is between them for its whole length or never,
        // and dividing by d[i] could give NaN.
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return std::nullopt;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float sign = -1.f;  // entering through the face on the negative side
        if (t1 > t2) {
            std::swap(t1, t2);
            sign = 1.f;
        }
        // The ray is inside only once it has passed into all three slabs, so the latest entry
        // counts and its face gives the normal. With h = 1, from x = -3 along +X: t1 = 2, t2 = 4,
        // normal -X.
        if (t1 > tNear) {
            tNear = t1;
            nearAxis = i;
            nearSign = sign;
        }
        tFar = std::min(tFar, t2);
    }
    if (nearAxis < 0 || tNear < 0.f || tNear > tFar) return std::nullopt;
    Vec3 n(0.f);
    n[nearAxis] = nearSign;
    return ShapeRayHit{tNear, origin + dir * tNear, s.rotation * n};
}

std::optional<ShapeRayHit> rayCapsule(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDist) {
    const Vec3 a = s.segmentA();
    const Vec3 b = s.segmentB();
    const float r = s.radius;
    if (glm::distance(closestOnSegment(a, b, origin), origin) < r) return std::nullopt;
    std::optional<float> best;
    Vec3 bestNormal(0.f);
    const auto consider = [&](float t, Vec3 normal) {
        if (t < 0.f || t > maxDist || (best && t >= *best)) return;
        best = t;
        bestNormal = normal;
    };
    const Vec3 ab = b - a;
    const float h = glm::length(ab);
    if (h > 1e-7f) {
        // The lateral surface between the caps; the caps themselves are the two spheres.
        const Vec3 u = ab / h;
        const Vec3 m = origin - a;
        const float ma = glm::dot(m, u);
        const float da = glm::dot(dir, u);
        // Removing the parts along the axis leaves a ray against a circle of radius r. `dp` is no
        // longer of unit length, so qa stays in the quadratic.
        const Vec3 mp = m - u * ma;
        const Vec3 dp = dir - u * da;
        const float qa = glm::dot(dp, dp);
        if (qa > 1e-12f) {
            const float qb = glm::dot(mp, dp);
            const float qc = glm::dot(mp, mp) - r * r;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0.f) {
                const float t = (-qb - std::sqrt(disc)) / qa;
                const float along = ma + t * da;
                // The quadratic describes an endless cylinder; entries past either end are left to
                // the cap spheres.
                if (along >= 0.f && along <= h) consider(t, glm::normalize(mp + dp * t));
            }
        }
    }
    // A cap sphere's surface also runs inside the capsule, but a ray reaching it there has already
    // entered elsewhere at a smaller t, which `consider` keeps.
    for (Vec3 c : {a, b})
        if (auto t = raySphere(origin, dir, c, r))
            consider(*t, glm::normalize(origin + dir * *t - c));
    if (!best) return std::nullopt;
    return ShapeRayHit{*best, origin + dir * *best, bestNormal};
}

}  // namespace

Vec3 WorldShape::segmentA() const {
    return kind == Kind::Capsule ? centre - rotation * axisVector(axis) * halfSegment : centre;
}

Vec3 WorldShape::segmentB() const {
    return kind == Kind::Capsule ? centre + rotation * axisVector(axis) * halfSegment : centre;
}

float WorldShape::minWidth() const {
    switch (kind) {
        case Kind::Box:
            return 2.f * std::min({halfExtents.x, halfExtents.y, halfExtents.z});
        case Kind::Sphere:
        case Kind::Capsule:
            return 2.f * radius;
    }
    return 0.f;
}

float WorldShape::volume() const {
    const float pi = glm::pi<float>();
    switch (kind) {
        case Kind::Box:
            return 8.f * halfExtents.x * halfExtents.y * halfExtents.z;
        case Kind::Sphere:
            return 4.f / 3.f * pi * radius * radius * radius;
        case Kind::Capsule:
            // A cylinder plus two half spheres: radius 1 and halfSegment 1 give pi * (2 + 4/3),
            // about 10.47.
            return pi * radius * radius * (2.f * halfSegment + 4.f / 3.f * radius);
    }
    return 0.f;
}

bool WorldShape::isFinite() const {
    const Quat& q = rotation;
    // The member function hides the free ones of the same name, hence the `engine::`.
    return engine::isFinite(centre) && engine::isFinite(halfExtents) && std::isfinite(q.x) &&
           std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
           std::isfinite(radius) && std::isfinite(halfSegment);
}

Bounds boundsOf(const WorldShape& s) {
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            const glm::mat3 m = glm::mat3_cast(s.rotation);
            Vec3 e(0.f);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * s.halfExtents[j];
            return {s.centre, e};
        }
        case WorldShape::Kind::Sphere:
            return {s.centre, Vec3(s.radius)};
        case WorldShape::Kind::Capsule: {
            // The caps lie evenly about the centre, so one end gives the reach for both.
            const Vec3 half = glm::abs(s.segmentB() - s.centre);
            return {s.centre, half + Vec3(s.radius)};
        }
    }
    return {};
}

Vec3 closestPoint(const WorldShape& s, Vec3 p) {
    switch (s.kind) {
        case WorldShape::Kind::Box: {
            const Vec3 local = glm::inverse(s.rotation) * (p - s.centre);
            return s.centre + s.rotation * glm::clamp(local, -s.halfExtents, s.halfExtents);
        }
        case WorldShape::Kind::Sphere:
        case WorldShape::Kind::Capsule: {
            const Vec3 c = closestOnSegment(s.segmentA(), s.segmentB(), p);
            const Vec3 d = p - c;
            const float len = glm::length(d);
            // The inside test also catches len = 0, so the division is not reached with a point on
            // the segment.
            return len <= s.radius ? p : c + d * (s.radius / len);
        }
    }
    return p;
}

std::optional<ShapeRayHit> intersectRay(const WorldShape& s, Vec3 origin, Vec3 direction,
                                        float maxDistance) {
    switch (s.kind) {
        case WorldShape::Kind::Box:
            return rayBox(s, origin, direction, maxDistance);
        case WorldShape::Kind::Sphere: {
            if (glm::distance(origin, s.centre) < s.radius) return std::nullopt;
            const auto t = raySphere(origin, direction, s.centre, s.radius);
            // raySphere knows no range limit, so it is applied here.
            if (!t || *t > maxDistance) return std::nullopt;
            const Vec3 point = origin + direction * *t;
            return ShapeRayHit{*t, point, glm::normalize(point - s.centre)};
        }
        case WorldShape::Kind::Capsule:
            return rayCapsule(s, origin, direction, maxDistance);
    }
    return std::nullopt;
}

}  // namespace engine
