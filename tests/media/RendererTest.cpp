/*
 * Checks how trails, particle bursts and mesh renderers behave over time and in space, using a
 * test world whose frames last 1/120 s. Trail and burst tests change the time scale between steps
 * to show that both age in game time. The mesh tests pose an object and compare its world bounds,
 * or whether it holds a point, with values worked out by hand; they run no frames, so these
 * answers must follow the transform as it stands at the call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleBurst.h"
#include "engine/media/TrailRenderer.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

/// A trail object moved one unit along +X before every frame.
struct TrailTest : ::testing::Test {
    test::World w;
    GameObject& runner = w.create("Runner");
    TrailRenderer& trail = w.add<TrailRenderer>(runner);

    // Moves before stepping, so the point added in a frame lies at the position the object has
    // once the frame is done.
    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            runner.transform().translate({1, 0, 0});
            w.step();
        }
    }
    // Age in game seconds of the first point, which is the oldest as new ones go to the back.
    // Needs at least one point.
    double oldestAge() { return w.rt().time().time() - trail.points().front().time; }
};

TEST_F(TrailTest, PointsOlderThanTheTrailTimeDropOff) {
    trail.time = 0.055f;  // 6.6 frames of 1/120 s
    // Twenty frames are more than the trail can hold, so old points have begun to drop: 6/120 s =
    // 0.05 s is within 0.055 s, 7/120 s = 0.058 s is not.
    run(20);
    ASSERT_EQ(trail.points().size(), 7u) << "ages 0 to 6 frames stay";
    EXPECT_LE(oldestAge(), trail.time);
    EXPECT_EQ(trail.points().back().position, runner.transform().position());
    for (std::size_t i = 1; i < trail.points().size(); ++i)
        EXPECT_FLOAT_EQ(trail.points()[i].position.x - trail.points()[i - 1].position.x, 1.f);

    // At half speed a frame adds 1/240 s of age, so 0.055 s spans 13.2 frames and ages 0 to 13
    // remain, 14 points. Twenty frames also flush the points laid at full speed.
    w.rt().time().setTimeScale(0.5f);
    run(20);
    EXPECT_EQ(trail.points().size(), 14u) << "points age in game time";
    w.rt().time().setTimeScale(1.f);

    // The 14 points are 0 to 13 half-frames old. Three full frames add 6 to each, and those still
    // at 13 or less are the ones that began at 0 to 7: eight points.
    trail.emitting = false;
    run(3);
    EXPECT_EQ(trail.points().size(), 8u) << "without emitting, no point is added and old ones go";
    run(10);
    EXPECT_TRUE(trail.points().empty());
}

TEST_F(TrailTest, APointIsAddedOnlyAfterTheObjectMovedFarEnough) {
    trail.minVertexDistance = 2.5f;
    w.step(5);
    EXPECT_EQ(trail.points().size(), 1u) << "a still object leaves one point";
    // The object goes from x = 0 to 6 in steps of 1. Distance counts from the last point laid, so
    // with a minimum of 2.5 the next ones fall at 3 and 6, beside the one at 0.
    run(6);
    ASSERT_EQ(trail.points().size(), 3u);
    EXPECT_FLOAT_EQ(trail.points()[1].position.x, 3.f);
    EXPECT_FLOAT_EQ(trail.points()[2].position.x, 6.f);
    trail.clear();
    EXPECT_TRUE(trail.points().empty());
    // After a clear there is no last point to measure from, so a point is laid although the object
    // has not moved.
    w.step();
    EXPECT_EQ(trail.points().size(), 1u);
}

TEST(ParticleBurstTest, PlaysOnEnableAndLastsItsLifetimeInGameTime) {
    test::World w;
    GameObject& flash = w.create("Flash");
    flash.setActive(false);
    ParticleBurst& burst = w.add<ParticleBurst>(flash);
    burst.lifetime = 0.5f;
    EXPECT_FALSE(burst.isPlaying());
    flash.setActive(true);
    EXPECT_TRUE(burst.isPlaying());
    EXPECT_EQ(burst.playCount(), 1);
    // 0.25 s before the pause and 0.3 s after it make 0.55 s of game time, past the 0.5 s
    // lifetime. The paused second between them adds nothing.
    w.advance(0.25);
    w.rt().time().setTimeScale(0.f);
    w.advance(1.0);
    EXPECT_TRUE(burst.isPlaying()) << "a paused game holds the burst";
    w.rt().time().setTimeScale(1.f);
    w.advance(0.3);
    EXPECT_FALSE(burst.isPlaying());

    flash.setActive(false);
    flash.setActive(true);
    EXPECT_EQ(burst.playCount(), 2) << "every enable plays";
    EXPECT_DOUBLE_EQ(burst.startTime(), w.rt().time().time());
    burst.stop();
    EXPECT_FALSE(burst.isPlaying());

    // Turns off the automatic play alone: enabling leaves the count at 2, while a direct `play`
    // still works.
    burst.playOnEnable = false;
    flash.setActive(false);
    flash.setActive(true);
    EXPECT_EQ(burst.playCount(), 2);
    burst.play();
    EXPECT_TRUE(burst.isPlaying());
}

TEST(MeshRendererTest, WorldBoundsFollowPoseScaleAndParent) {
    struct Case {
        const char* what;
        MeshKind mesh;
        Vec3 position, euler, scale;
        // Half sizes from the center, so a unit box has 0.5 on each axis.
        Vec3 center, extents;
    };
    // Half the diagonal of a unit square, about 0.707: how far a unit box reaches along X and Z
    // when turned 45 degrees about Y.
    const float r2 = std::sqrt(0.5f);
    // Bounds are axis-aligned in the world, so rotation changes the extents: the capsule, 2 high
    // and 1 wide, lies along X after 90 degrees about Z. Plane and quad are flat, with zero extent
    // along their normal.
    const Case cases[] = {
        {"unit box", MeshKind::Box, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {"moved, stretched box",
         MeshKind::Box,
         {1, 2, 3},
         {0, 0, 0},
         {4, 1, 2},
         {1, 2, 3},
         {2, 0.5f, 1}},
        {"box turned 45 degrees",
         MeshKind::Box,
         {0, 0, 0},
         {0, 45, 0},
         {1, 1, 1},
         {0, 0, 0},
         {r2, 0.5f, r2}},
        {"capsule", MeshKind::Capsule, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0}, {0.5f, 1, 0.5f}},
        {"capsule lying on its side",
         MeshKind::Capsule,
         {0, 0, 0},
         {0, 0, 90},
         {1, 1, 1},
         {0, 0, 0},
         {1, 0.5f, 0.5f}},
        {"plane", MeshKind::Plane, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {5, 0, 5}},
        {"quad tipped to face up",
         MeshKind::Quad,
         {0, 0, 0},
         {90, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0.5f, 0, 0.5f}},
    };
    test::World w;
    GameObject& parent = w.create("Parent");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject& o = w.create(c.what);
        o.transform().setPosition(c.position);
        o.transform().setEulerAngles(c.euler);
        o.transform().setLocalScale(c.scale);
        MeshRenderer& m = w.add<MeshRenderer>(o);
        m.mesh = c.mesh;
        // Read without a step since the pose was set, so the bounds may not lag a frame behind.
        Bounds b = m.worldBounds();
        EXPECT_LT(glm::distance(b.center, c.center), 1e-5f);
        EXPECT_LT(glm::distance(b.extents, c.extents), 1e-5f);

        // Under a moved, doubled parent the box moves and doubles with it.
        o.transform().setParent(&parent.transform(), false);
        // The object kept its local values when it was attached, so the parent's pose applies on
        // top. The stretched box at (1, 2, 3) comes to (12, 4, 6), with extents (4, 1, 2).
        parent.transform().setPosition({10, 0, 0});
        parent.transform().setLocalScale({2, 2, 2});
        b = m.worldBounds();
        // A wider tolerance than above, as the values are larger and pass through a second
        // transform.
        EXPECT_LT(glm::distance(b.center, Vec3(10, 0, 0) + 2.f * c.center), 1e-4f);
        EXPECT_LT(glm::distance(b.extents, 2.f * c.extents), 1e-4f);
        parent.transform().setPosition({0, 0, 0});
        parent.transform().setLocalScale({1, 1, 1});
    }
}

}  // namespace

TEST(MeshRendererTest, HoldsAPointWithinItsTurnedScaledBoxGrownByTheMargin) {
    test::World w;
    GameObject& o = w.create("Body");
    o.transform().setPosition({10, 0, 0});
    o.transform().setEulerAngles({0, 90, 0});  // local +X now points along world -Z
    // Half sizes in the world become 2 along Z, from the long local X, and 0.25 along X, from the
    // thin local Z.
    o.transform().setLocalScale({4, 1, 0.5f});
    auto& m = w.add<MeshRenderer>(o);
    struct Case {
        const char* what;
        MeshKind mesh;
        Vec3 point;
        float margin;
        bool held;
    };
    // The points sit close to the faces on either side: 1.9 is within the half length of 2, 2.1 is
    // outside it, and a margin of 0.2 moves the limit to 2.2. At x = 10.3 the point is 0.3 from
    // the middle, beyond the 0.25 of the thin side. Flat meshes hold nothing, not even their own
    // center with a margin.
    const Case cases[] = {
        {"the middle", MeshKind::Box, {10, 0, 0}, 0.f, true},
        {"along the long side, turned", MeshKind::Box, {10, 0, -1.9f}, 0.f, true},
        {"beyond the long side", MeshKind::Box, {10, 0, -2.1f}, 0.f, false},
        {"beyond it, within the margin", MeshKind::Box, {10, 0, -2.1f}, 0.2f, true},
        {"the thin side is thin in world units", MeshKind::Box, {10.3f, 0, 0}, 0.f, false},
        {"a capsule is two high", MeshKind::Capsule, {10, 0.9f, 0}, 0.f, true},
        {"a plane has no inside", MeshKind::Plane, {10, 0, 0}, 0.5f, false},
        {"nor has a quad", MeshKind::Quad, {10, 0, 0}, 0.5f, false},
    };
    for (const Case& c : cases) {
        // One renderer serves all cases; its pose stays and the mesh kind alone changes, so
        // `holds` must go by the mesh set at the time of the call.
        m.mesh = c.mesh;
        EXPECT_EQ(m.holds(c.point, c.margin), c.held) << c.what;
    }
}
