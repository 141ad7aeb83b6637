/*
 * Turns the scene's colliders into input for the navigation mesh. collectNavGeometry filters the
 * colliders, picks an area for each and hands its world shape to addShape, which stores an upright
 * box compactly and passes anything else to addTriangles. Triangles share flat arrays: three
 * floats per vertex in verts, three indices per triangle in tris and one entry per triangle in
 * areas, so tris and areas must grow together.
 */
#include "engine/navigation/detail/NavGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/Collider.h"

namespace engine::detail {

namespace {

constexpr int kSegments = 12;  // around a sphere or capsule
constexpr int kRings = 8;      // from pole to pole

Vec3 axisVector(int axis) {
    Vec3 v(0.f);
    v[axis] = 1.f;
    return v;
}

// The nearest enabled source wins, starting at the object itself, so a child's source overrides
// its parent's and a disabled one is passed over.
const NavMeshSource* sourceOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (auto* s = p->getComponent<NavMeshSource>(); s && s->enabled()) return s;
    return nullptr;
}

}  // namespace

// A box stays a box while its up axis is within about 0.26 degrees of vertical. One turned upside
// down has up.y = -1 and becomes triangles. Yaw does not matter, as axisX and axisZ carry it.
void NavGeometry::addShape(const WorldShape& shape, int area) {
    const Vec3 up = shape.rotation * kUp;
    if (shape.kind != WorldShape::Kind::Box || up.y < 1.f - 1e-5f) {
        addTriangles(shape, area);
        return;
    }
    const Vec3 x = shape.rotation * kRight;
    const Vec3 z = shape.rotation * kForward;
    UprightBox b;
    b.centre = {shape.centre.x, shape.centre.z};
    // These Vec2 values hold world x and z, so their y is world z. Normalizing undoes the slight
    // shortening a tiny tilt causes.
    b.axisX = glm::normalize(Vec2(x.x, x.z));
    b.axisZ = glm::normalize(Vec2(z.x, z.z));
    b.half = {shape.halfExtents.x, shape.halfExtents.z};
    b.bottom = shape.centre.y - shape.halfExtents.y;
    b.top = shape.centre.y + shape.halfExtents.y;
    b.area = area;
    boxes.push_back(b);
}

// With no vertices and no boxes, lo stays above hi.
void NavGeometry::bounds(float* lo, float* hi) const {
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::numeric_limits<float>::max();
        hi[i] = std::numeric_limits<float>::lowest();
    }
    for (std::size_t v = 0; v + 2 < verts.size(); v += 3)
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], verts[v + std::size_t(i)]);
            hi[i] = std::max(hi[i], verts[v + std::size_t(i)]);
        }
    for (const UprightBox& b : boxes) {
        // Half the axis-aligned extent of the turned box: half extents of 1 and 1 at 45 degrees
        // give 0.707 + 0.707 = 1.414 each way.
        const Vec2 reach = glm::abs(b.axisX) * b.half.x + glm::abs(b.axisZ) * b.half.y;
        lo[0] = std::min(lo[0], b.centre.x - reach.x);
        hi[0] = std::max(hi[0], b.centre.x + reach.x);
        lo[2] = std::min(lo[2], b.centre.y - reach.y);
        hi[2] = std::max(hi[2], b.centre.y + reach.y);
        lo[1] = std::min(lo[1], b.bottom);
        hi[1] = std::max(hi[1], b.top);
    }
}

void NavGeometry::addTriangles(const WorldShape& shape, int area) {
    // The indices in faces count from the start of points; base shifts them past the vertices
    // already stored, so it must be read before the new ones are appended.
    const int base = int(verts.size() / 3);
    std::vector<Vec3> points;
    std::vector<int> faces;
    if (shape.kind == WorldShape::Kind::Box) {
        for (int i = 0; i < 8; ++i) {
            // Bits 0, 1 and 2 of i pick the sign on x, y and z, so corner 5 is (+, -, +). The face
            // table relies on this numbering.
            const Vec3 corner((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f);
            points.push_back(shape.centre + shape.rotation * (corner * shape.halfExtents));
        }
        faces = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    } else {
        // A sphere split at its equator, the halves pulled apart along the capsule's axis.
        const Vec3 axis =
            shape.rotation * axisVector(shape.kind == WorldShape::Kind::Capsule ? shape.axis : 1);
        const Vec3 side =
            shape.rotation *
            axisVector(shape.kind == WorldShape::Kind::Capsule ? (shape.axis + 1) % 3 : 2);
        const Vec3 other = glm::cross(axis, side);
        // Rings from pole to pole; the equator twice, once for each half.
        std::vector<std::pair<float, float>> rings;
        for (int r = 0; r <= kRings / 2; ++r) rings.emplace_back(float(r), shape.halfSegment);
        for (int r = kRings / 2; r <= kRings; ++r) rings.emplace_back(float(r), -shape.halfSegment);
        for (const auto& [ring, lift] : rings) {
            const float phi = glm::pi<float>() * ring / kRings;
            for (int s = 0; s < kSegments; ++s) {
                const float theta = 2.f * glm::pi<float>() * float(s) / kSegments;
                const Vec3 dir = axis * std::cos(phi) +
                                 (side * std::cos(theta) + other * std::sin(theta)) * std::sin(phi);
                points.push_back(shape.centre + axis * lift + dir * shape.radius);
            }
        }
        for (int r = 0; r + 1 < int(rings.size()); ++r)
            for (int s = 0; s < kSegments; ++s) {
                const int a = r * kSegments + s;
                // The last segment wraps to the first: after s = 11 comes 0, which closes the
                // ring.
                const int b = r * kSegments + (s + 1) % kSegments;
                const int c = a + kSegments;
                const int d = b + kSegments;
                faces.insert(faces.end(), {a, c, d, a, d, b});
            }
    }
    for (const Vec3& p : points) verts.insert(verts.end(), {p.x, p.y, p.z});
    const Vec3 a = shape.segmentA();
    const Vec3 b = shape.segmentB();
    for (std::size_t f = 0; f + 2 < faces.size(); f += 3) {
        int i0 = faces[f], i1 = faces[f + 1], i2 = faces[f + 2];
        const Vec3 p0 = points[std::size_t(i0)], p1 = points[std::size_t(i1)],
                   p2 = points[std::size_t(i2)];
        const Vec3 n = glm::cross(p1 - p0, p2 - p0);
        if (glm::dot(n, n) < 1e-12f) continue;  // collapsed at a pole
        // Outwards from the nearest point of the core: the walkable test reads the winding.
        const Vec3 mid = (p0 + p1 + p2) / 3.f;
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // A core of zero length is a single point; t = 0 then avoids dividing by zero.
        const float t = len2 > 0.f ? std::clamp(glm::dot(mid - a, ab) / len2, 0.f, 1.f) : 0.f;
        if (glm::dot(n, mid - (a + ab * t)) < 0.f) std::swap(i1, i2);
        tris.insert(tris.end(), {base + i0, base + i1, base + i2});
        areas.push_back(area);
    }
}

NavGeometry collectNavGeometry(Runtime& runtime) {
    NavGeometry g;
    const bool marked = runtime.findObjectOfType<NavMeshSource>() != nullptr;
    for (Collider* c : runtime.findObjectsOfType<Collider>()) {
        if (c->isTrigger() || c->isCharacterMover() || !c->sizeProblem().empty()) continue;
        const NavMeshSource* source = sourceOf(c->gameObject());
        // In a marked scene a collider with a Rigidbody may take part if it has a source; in an
        // unmarked one the Rigidbody rules it out.
        if (marked ? source == nullptr : c->attachedRigidbody() != nullptr) continue;
        const WorldShape shape = c->worldShape();
        // Written negated so that a NaN width is rejected too.
        if (!shape.isFinite() || !(shape.minWidth() > 0.f)) continue;
        g.addShape(shape, source ? std::clamp(source->area(), 0, kAreaCount - 1) : kWalkableArea);
    }
    return g;
}

}  // namespace engine::detail
