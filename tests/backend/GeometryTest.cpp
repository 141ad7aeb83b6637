/*
 * Checks the geometry builders by measuring what they return rather than comparing vertex lists:
 * signed volume and winding for meshes, area and point tests for fill shapes, overlap for packed
 * boxes, and sampled positions for particles and trails. The helpers enclosedVolume, area and
 * covers read triangles three corners at a time, so a builder may cut a shape up differently and
 * still pass. Each test makes its own input and shares no state with the others, so their order
 * does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/backend/detail/FillGeometry.h"
#include "engine/backend/detail/MeshGeometry.h"
#include "engine/backend/detail/RectPacker.h"
#include "engine/backend/detail/WorldGeometry.h"

using namespace engine;

namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Volume enclosed by the triangles (signed tetrahedra from the origin): positive only when
// every face winds outward, and the right size only when there are no holes.
float enclosedVolume(const MeshData& m) {
    float v = 0.f;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                   c = m.vertices[m.indices[i + 2]].position;
        // Each triangle forms a tetrahedron with the origin. In a unit box centred there, each of
        // the 12 triangles has area 0.5 at distance 0.5 and adds 1/12, which sums to 1; a face
        // wound inward would subtract its share.
        v += glm::dot(a, glm::cross(b, c)) / 6.f;
    }
    return v;
}

TEST(MeshGeometry, EveryKindFillsItsBoundsWithUnitNormalsAndFacesThatLookAlongThem) {
    for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                          MeshKind::Plane, MeshKind::Quad}) {
        SCOPED_TRACE(int(kind));
        const MeshData m = buildMesh(kind);
        ASSERT_FALSE(m.indices.empty());
        // Must hold before the triangle loop below, which reads i + 1 and i + 2 without a bounds
        // check.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        Vec3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
            EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
        }
        const Bounds b = MeshRenderer::localBounds(kind);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], b.min()[axis], 1e-4f);
            EXPECT_NEAR(hi[axis], b.max()[axis], 1e-4f);
        }
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const MeshVertex &a = m.vertices[m.indices[i]], &bv = m.vertices[m.indices[i + 1]],
                             &c = m.vertices[m.indices[i + 2]];
            // The cross product gives the side the winding faces. It is compared with the sum of
            // the three corner normals because those may differ on a curved surface. The strict
            // test below also fails a triangle of zero area.
            const Vec3 face = glm::cross(bv.position - a.position, c.position - a.position);
            ASSERT_GT(glm::dot(face, a.normal + bv.normal + c.normal), 0.f) << "triangle " << i / 3;
        }
    }
}

TEST(MeshGeometry, ClosedShapesEncloseTheirVolumeAndFlatOnesFaceTheirSide) {
    const float r = 0.5f;
    // With r = 0.5 the cylinder is 2 high, about 1.571. The capsule is 2 high in all: a middle
    // part of height 1 and two half spheres, about 0.785 + 0.524 = 1.309.
    const struct {
        MeshKind kind;
        float volume;
    } closed[] = {{MeshKind::Box, 1.f},
                  {MeshKind::Sphere, 4.f / 3.f * pi * r * r * r},
                  {MeshKind::Cylinder, pi * r * r * 2.f},
                  {MeshKind::Capsule, pi * r * r * 1.f + 4.f / 3.f * pi * r * r * r}};
    for (const auto& c : closed) {
        SCOPED_TRACE(int(c.kind));
        // Facets cut a little off round shapes.
        EXPECT_NEAR(enclosedVolume(buildMesh(c.kind)), c.volume, c.volume * 0.02f);
    }
    for (const auto& [kind, normal] :
         {std::pair{MeshKind::Plane, kUp}, std::pair{MeshKind::Quad, -kForward}})
        for (const MeshVertex& v : buildMesh(kind).vertices) EXPECT_EQ(v.normal, normal);
}

float area(const std::vector<Vec2>& t) {
    float a = 0.f;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec2 u = t[i + 1] - t[i], v = t[i + 2] - t[i];
        // Taking the absolute value makes winding irrelevant, but triangles that overlap count
        // twice and so show up as too much area.
        a += std::abs(u.x * v.y - u.y * v.x) * 0.5f;
    }
    return a;
}

bool covers(const std::vector<Vec2>& t, Vec2 p) {
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        auto side = [&](Vec2 a, Vec2 b) {
            return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        };
        const float s0 = side(t[i], t[i + 1]), s1 = side(t[i + 1], t[i + 2]),
                    s2 = side(t[i + 2], t[i]);
        // Matching signs on all three sides mean inside, for either winding. Zero is accepted in
        // both tests, so a point on the seam between two triangles still counts as covered.
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return true;
    }
    return false;
}

TEST(FillGeometry, TheFilledAreaIsTheAmount) {
    // None ignores its amount, and 1.5 is held to a full square. The radial amounts are whole
    // eighths because only there does the swept angle equal the share of a square's area: an
    // eighth turn from straight down reaches a corner, and that triangle covers 0.5 * 0.5 / 2 =
    // 0.125.
    const struct {
        FillMethod method;
        float amount, area;
    } cases[] = {{FillMethod::None, 0.2f, 1.f},           {FillMethod::Horizontal, 0.3f, 0.3f},
                 {FillMethod::Vertical, 0.7f, 0.7f},      {FillMethod::Horizontal, 0.f, 0.f},
                 {FillMethod::Radial360, 0.125f, 0.125f}, {FillMethod::Radial360, 0.25f, 0.25f},
                 {FillMethod::Radial360, 0.5f, 0.5f},     {FillMethod::Radial360, 0.875f, 0.875f},
                 {FillMethod::Radial360, 1.f, 1.f},       {FillMethod::Radial360, 0.f, 0.f},
                 {FillMethod::Horizontal, 1.5f, 1.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " " + std::to_string(c.amount));
        EXPECT_NEAR(area(fillTriangles(c.method, c.amount)), c.area, 1e-5f);
    }
}

TEST(FillGeometry, EachMethodFillsFromItsOriginOnward) {
    const struct {
        FillMethod method;
        float amount;
        Vec2 inside, outside;
    } cases[] = {
        {FillMethod::Horizontal, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {FillMethod::Vertical, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
        // Radial: from straight down, clockwise: bottom left, top left, top right, bottom right.
        {FillMethod::Radial360, 0.25f, {0.25f, 0.25f}, {0.75f, 0.25f}},
        {FillMethod::Radial360, 0.25f, {0.25f, 0.25f}, {0.25f, 0.75f}},
        {FillMethod::Radial360, 0.5f, {0.25f, 0.75f}, {0.75f, 0.75f}},
        {FillMethod::Radial360, 0.75f, {0.75f, 0.75f}, {0.75f, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " " + std::to_string(c.amount));
        const auto t = fillTriangles(c.method, c.amount);
        EXPECT_TRUE(covers(t, c.inside));
        EXPECT_FALSE(covers(t, c.outside));
    }
}

TEST(RectPacker, BoxesNeverOverlapAndTheSheetSaysWhenItIsFull) {
    RectPacker packer(64, 64);
    std::vector<std::pair<glm::ivec2, glm::ivec2>> placed;
    for (int i = 0;; ++i) {
        // Widths cycle through 5 to 11 and heights through 6 to 10, so the pairs repeat only after
        // 35 boxes.
        const glm::ivec2 size(5 + i % 7, 6 + i % 5);
        const auto at = packer.place(size.x, size.y);
        if (!at) break;
        EXPECT_GE(at->x, 0);
        EXPECT_GE(at->y, 0);
        EXPECT_LE(at->x + size.x, 64);
        EXPECT_LE(at->y + size.y, 64);
        for (const auto& [p, s] : placed)
            EXPECT_FALSE(at->x < p.x + s.x && p.x < at->x + size.x && at->y < p.y + s.y &&
                         p.y < at->y + size.y);
        placed.push_back({*at, size});
    }
    // A full cycle of sizes averages 64 square pixels, so even a perfect fill of the 4096 would
    // take only about 64 boxes.
    EXPECT_GT(placed.size(), 30u) << "a 64 x 64 sheet holds more than 30 small boxes";
    EXPECT_FALSE(packer.place(65, 1));
    packer.clear();
    EXPECT_EQ(packer.place(10, 10), glm::ivec2(0, 0));
}

TEST(WorldGeometry, BurstParticlesFlyOutSlowingAndFadeOverTheirLifetime) {
    ParticleBurst burst;
    burst.count = 50;
    burst.lifetime = 1.f;
    burst.speed = 4.f;
    burst.size = 0.2f;
    const Vec3 origin(1, 2, 3);
    EXPECT_TRUE(burstParticles(burst, origin, 1.0, 7).empty()) << "over at the lifetime";
    EXPECT_TRUE(burstParticles(burst, origin, -0.1, 7).empty());
    // The same last argument in both calls makes early[i] and late[i] the same particle at two
    // ages.
    const auto early = burstParticles(burst, origin, 0.1, 7);
    const auto late = burstParticles(burst, origin, 0.9, 7);
    ASSERT_EQ(early.size(), 50u);
    Vec3 mean(0.f);
    for (std::size_t i = 0; i < early.size(); ++i) {
        const float d0 = glm::distance(early[i].position, origin);
        const float d1 = glm::distance(late[i].position, origin);
        EXPECT_GT(d1, d0);
        // Slowing evenly from speed 4 to rest over 1 second covers 4 * 1 * 0.5 = 2 units, the
        // farthest a particle may get.
        EXPECT_LE(d1, burst.speed * burst.lifetime * 0.5f + 1e-4f) << "slows to rest";
        EXPECT_GT(early[i].alpha, late[i].alpha);
        EXPECT_GT(early[i].size, late[i].size);
        mean += (late[i].position - origin) / d1;
    }
    // Each term was scaled to length 1, so a burst in a single direction would average 1, while 50
    // random directions average about 0.14.
    EXPECT_LT(glm::length(mean / 50.f), 0.35f) << "directions spread all round";
    EXPECT_EQ(burstParticles(burst, origin, 0.5, 7)[3].position,
              burstParticles(burst, origin, 0.5, 7)[3].position);
    EXPECT_NE(burstParticles(burst, origin, 0.5, 8)[3].position,
              burstParticles(burst, origin, 0.5, 7)[3].position);
}

TEST(WorldGeometry, TrailsTaperFromTheHeadToTheOldestPoint) {
    std::vector<BatchVertex> out;
    const std::vector<TrailPoint> points{{{0, 0, 0}, 0.0}, {{1, 0, 0}, 0.1}, {{2, 0, 0}, 0.2}};
    addTrail(out, points, {3, 0, 0}, 0.4f, 0.f, Color(1.f), {1.5f, 0, -10});
    ASSERT_EQ(out.size(), 3u * 6u) << "three segments from four points";
    // Doubling the height works only because this trail runs along y = 0, with its edges equally
    // far above and below.
    auto widthAt = [&](float x) {
        float w = 0.f;
        for (const BatchVertex& v : out)
            if (std::abs(v.position.x - x) < 1e-4f) w = std::max(w, std::abs(v.position.y) * 2.f);
        return w;
    };
    EXPECT_NEAR(widthAt(0.f), 0.f, 1e-5f);
    EXPECT_NEAR(widthAt(3.f), 0.4f, 1e-5f);
    // Width grows by a third of 0.4 at each point from the tail: 0, 0.133, 0.267, then 0.4 at the
    // head.
    EXPECT_NEAR(widthAt(1.f), 0.4f / 3.f, 1e-5f);
    for (const BatchVertex& v : out) EXPECT_NEAR(v.position.z, 0.f, 1e-5f) << "faces the eye";
    out.clear();
    addTrail(out, {}, {3, 0, 0}, 0.4f, 0.f, Color(1.f), {0, 0, -10});
    EXPECT_TRUE(out.empty()) << "a single point draws nothing";
}

}  // namespace

TEST(WorldGeometry, BurstParticlesKeepToTheirConeFallByGravityAndChangeColour) {
    ParticleBurst burst;
    burst.count = 40;
    burst.lifetime = 1.f;
    burst.speed = 4.f;
    burst.spread = 20.f;
    burst.color = Color(1, 0, 0, 1);
    burst.endColor = Color(0, 0, 1, 1);
    const Vec3 origin(0.f);
    // Turned so that the cone's +Z points along world +X.
    const Quat turn = glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0));
    const auto still = burstParticles(burst, origin, 0.5, 3, turn);
    // Set between the two calls, so the bursts differ by gravity alone and can be compared
    // particle by particle.
    burst.gravity = 10.f;
    const auto falling = burstParticles(burst, origin, 0.5, 3, turn);
    ASSERT_EQ(still.size(), 40u);
    for (std::size_t i = 0; i < still.size(); ++i) {
        const Vec3 dir = glm::normalize(still[i].position - origin);
        // For a unit vector, x is the cosine of its angle to +X, so staying within 20 degrees
        // means at least about 0.94.
        EXPECT_GT(dir.x, std::cos(glm::radians(20.f)) - 1e-4f) << "within the cone around +X";
        // The fall at age 0.5 is half of gravity times age squared: 0.5 * 10 * 0.25 = 1.25 units.
        EXPECT_NEAR(falling[i].position.y, still[i].position.y - 0.5f * 10.f * 0.25f, 1e-4f);
        EXPECT_LT(falling[i].heading.y, still[i].heading.y) << "heading down as it falls";
        EXPECT_NEAR(still[i].color.x, 0.5f, 1e-5f);
        EXPECT_NEAR(still[i].color.z, 0.5f, 1e-5f) << "half way from the colour to the end one";
    }
}
