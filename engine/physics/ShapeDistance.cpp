#include "engine/physics/detail/ShapeDistance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <btBulletCollisionCommon.h>

namespace engine::detail {

namespace {

/// A segment and a radius around it: a sphere (no length) or a capsule.
struct Rounded {
    btVector3 from, to;
    float radius = 0.f;
};

std::optional<Rounded> roundedOf(const btCollisionObject& o) {
    const btCollisionShape* shape = o.getCollisionShape();
    const btTransform& t = o.getWorldTransform();
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        const auto* s = static_cast<const btSphereShape*>(shape);
        return Rounded{t.getOrigin(), t.getOrigin(), s->getRadius()};
    }
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* c = static_cast<const btCapsuleShape*>(shape);
        btVector3 half(0.f, 0.f, 0.f);
        half[c->getUpAxis()] = c->getHalfHeight();
        return Rounded{t * -half, t * half, c->getRadius()};
    }
    return std::nullopt;
}

}  // namespace

// The squared distance is a quadratic between the points where the segment crosses a face
// plane: the least of each piece's minimum is exact.
SegmentNearest segmentNearestBox(const btVector3& a, const btVector3& d, const btVector3& h) {
    std::array<float, 8> cuts{};
    int n = 0;
    cuts[n++] = 0.f;
    cuts[n++] = 1.f;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0.f) continue;
        for (const float face : {-h[i], h[i]}) {
            const float t = (face - a[i]) / d[i];
            if (t > 0.f && t < 1.f) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight
        for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);
    float best = std::numeric_limits<float>::max();
    float bestT = 0.f, bestUntil = 0.f;
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        const float mid = 0.5f * (t0 + t1);
        // Sum over the axes on which the piece lies outside the box: (a + t d - face)^2.
        float qa = 0.f, qb = 0.f, qc = 0.f;
        for (int i = 0; i < 3; ++i) {
            const float x = a[i] + mid * d[i];
            const float face = x > h[i] ? h[i] : x < -h[i] ? -h[i] : x;
            if (face == x) continue;
            const float o = a[i] - face;
            qa += d[i] * d[i];
            qb += 2.f * o * d[i];
            qc += o * o;
        }
        float t = t0;
        if (qa > 0.f) t = std::clamp(-qb / (2.f * qa), t0, t1);
        const float at = std::max(0.f, (qa * t + qb) * t + qc);
        const float at1 = std::max(0.f, (qa * t1 + qb) * t1 + qc);
        if (at < best) {
            best = at;
            bestT = t;
            bestUntil = qa == 0.f ? t1 : t;  // parallel to what it is nearest: as near to t1
        }
        if (at1 < best) {
            best = at1;
            bestT = bestUntil = t1;
        }
    }
    return {bestT, bestUntil, std::sqrt(best)};
}

std::optional<float> roundedToBoxDistance(const btCollisionObject& a, const btCollisionObject& b) {
    const btCollisionObject* box = &b;
    std::optional<Rounded> r = roundedOf(a);
    if (!r) {
        box = &a;
        r = roundedOf(b);
    }
    if (!r || box->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return std::nullopt;
    const auto* shape = static_cast<const btBoxShape*>(box->getCollisionShape());
    const btTransform inverse = box->getWorldTransform().inverse();
    const btVector3 from = inverse * r->from;
    const btVector3 to = inverse * r->to;
    return segmentNearestBox(from, to - from, shape->getHalfExtentsWithMargin()).distance -
           r->radius;
}

}  // namespace engine::detail
