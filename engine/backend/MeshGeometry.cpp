/*
 * Builds the vertices and indices of the basic shapes, centred on the origin. buildMesh()
 * assembles a shape in a Builder from flat rectangles, discs and rings turned around the Y axis,
 * then takes the finished data. Every face ends up in Builder::triangle(), which settles the
 * winding from the vertex normals, so the shape code need not care which way round it lists
 * corners.
 */
#include "engine/backend/detail/MeshGeometry.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr int kSegments = 32;  // around the Y axis
constexpr int kRings = 16;     // pole to pole of a sphere

class Builder {
  public:
    // The normal must not be zero, since normalising it would give NaN.
    std::uint32_t vertex(Vec3 position, Vec3 normal) {
        data_.vertices.push_back({position, glm::normalize(normal)});
        return std::uint32_t(data_.vertices.size() - 1);
    }
    // Orders the corners so that the face looks along the corners' mean normal.
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const auto& v = data_.vertices;
        const Vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        // Drops triangles with no area. At a sphere's pole a ring has radius 0, so two corners of
        // each quad coincide and one of its two triangles collapses.
        if (glm::dot(face, face) < 1e-12f) return;
        const Vec3 mean = v[a].normal + v[b].normal + v[c].normal;
        // Swapping two corners reverses the face, leaving it counter-clockwise when seen from the
        // side the normals point to.
        if (glm::dot(face, mean) < 0.f) std::swap(b, c);
        data_.indices.insert(data_.indices.end(), {a, b, c});
    }
    // Corners must run around the outline, as the quad is split along a to c.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // A flat rectangle centred at `center` spanning `u` and `v` (full lengths).
    void rectangle(Vec3 center, Vec3 u, Vec3 v, Vec3 normal) {
        const Vec3 hu = u * 0.5f, hv = v * 0.5f;
        quad(vertex(center - hu - hv, normal), vertex(center + hu - hv, normal),
             vertex(center + hu + hv, normal), vertex(center - hu + hv, normal));
    }
    // Rings of points around the Y axis, joined ring to ring: (height, radius, normal y, normal
    // radial part) per ring.
    struct Ring {
        float y, radius, normalY, normalRadial;
    };
    // Each ring stores kSegments + 1 points, 33 in all, with the last at the same place as the
    // first. Segment 31 can then join points 31 and 32 without wrapping its index.
    void lathe(const std::vector<Ring>& rings) {
        std::vector<std::uint32_t> first;
        for (const Ring& r : rings) {
            first.push_back(std::uint32_t(data_.vertices.size()));
            for (int s = 0; s <= kSegments; ++s) {
                const float a = 2.f * std::numbers::pi_v<float> * float(s) / kSegments;
                const Vec3 radial(std::cos(a), 0.f, std::sin(a));
                vertex(radial * r.radius + Vec3(0.f, r.y, 0.f),
                       radial * r.normalRadial + Vec3(0.f, r.normalY, 0.f));
            }
        }
        for (std::size_t i = 0; i + 1 < rings.size(); ++i)
            for (std::uint32_t s = 0; s < kSegments; ++s)
                quad(first[i] + s, first[i] + s + 1, first[i + 1] + s + 1, first[i + 1] + s);
    }
    // A flat disc of `radius` at height `y` facing `normalY` (+1 up, -1 down).
    void disc(float y, float radius, float normalY) {
        const Vec3 n(0.f, normalY, 0.f);
        const std::uint32_t centre = vertex({0.f, y, 0.f}, n);
        const std::uint32_t start = std::uint32_t(data_.vertices.size());
        for (int s = 0; s <= kSegments; ++s) {
            const float a = 2.f * std::numbers::pi_v<float> * float(s) / kSegments;
            vertex({std::cos(a) * radius, y, std::sin(a) * radius}, n);
        }
        for (std::uint32_t s = 0; s < kSegments; ++s) triangle(centre, start + s, start + s + 1);
    }
    // Moves the data out, so the Builder is finished after this call.
    MeshData take() { return std::move(data_); }

  private:
    MeshData data_;
};

// Rings of a half sphere of `radius` from polar angle `from` to `to` (radians from +Y), moved
// up by `lift`.
void hemisphereRings(std::vector<Builder::Ring>& rings, float radius, float from, float to,
                     float lift, int steps) {
    // Both ends are included, giving steps + 1 rings. With radius 0.5, lift 0.5 and a polar angle
    // of 45 degrees, the ring lies at height 0.854 with radius 0.354.
    for (int i = 0; i <= steps; ++i) {
        const float polar = from + (to - from) * float(i) / float(steps);
        const float y = std::cos(polar), r = std::sin(polar);
        // The unscaled y and r are already the unit normal of the sphere at that angle.
        rings.push_back({y * radius + lift, r * radius, y, r});
    }
}

}  // namespace

MeshData buildMesh(MeshKind kind) {
    Builder b;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (kind) {
        case MeshKind::Box:
            // Each pass makes one face: axis 0 with sign -1 gives a face at x = -0.5, spanned by Y
            // and Z. Faces share no vertices, which keeps the edges hard.
            for (int axis = 0; axis < 3; ++axis)
                for (float sign : {-1.f, 1.f}) {
                    Vec3 n(0.f), u(0.f), v(0.f);
                    n[axis] = sign;
                    u[(axis + 1) % 3] = 1.f;
                    v[(axis + 2) % 3] = 1.f;
                    b.rectangle(n * 0.5f, u, v, n);
                }
            break;
        case MeshKind::Sphere: {
            std::vector<Builder::Ring> rings;
            // Running from 0 to pi covers the full sphere in one call.
            hemisphereRings(rings, 0.5f, 0.f, pi, 0.f, kRings);
            b.lathe(rings);
            break;
        }
        case MeshKind::Capsule: {
            std::vector<Builder::Ring> rings;
            // The halves are moved 0.5 up and down. lathe() joins the upper half's last ring at y
            // = 0.5 to the lower half's first at y = -0.5, and that band is the straight side; the
            // total height is 2.
            hemisphereRings(rings, 0.5f, 0.f, pi / 2, 0.5f, kRings / 2);
            hemisphereRings(rings, 0.5f, pi / 2, pi, -0.5f, kRings / 2);
            b.lathe(rings);
            break;
        }
        case MeshKind::Cylinder:
            // The side's normals point straight outwards. The discs bring their own rim vertices
            // with vertical normals, so the shading breaks sharply at the rim.
            b.lathe({{1.f, 0.5f, 0.f, 1.f}, {-1.f, 0.5f, 0.f, 1.f}});
            b.disc(1.f, 0.5f, 1.f);
            b.disc(-1.f, 0.5f, -1.f);
            break;
        case MeshKind::Plane:
            b.rectangle(Vec3(0.f), {10.f, 0.f, 0.f}, {0.f, 0.f, 10.f}, kUp);
            break;
        case MeshKind::Quad:
            b.rectangle(Vec3(0.f), {1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, -kForward);
            break;
    }
    return b.take();
}

}  // namespace engine
