/*
 * Fires bullets, lets props roll and sets off barrels against enemies placed from prefabs, then
 * checks what each kind of kill leaves behind: copies counted by name, sound clips, log lines, the
 * bullet and the win panel. The fixture puts one guard 20 units down the z axis and runs a step
 * before the test body begins. A test then adds what it needs, steps again, fires, and advances
 * simulated time past the moment it wants to inspect. The number of enemies left is a static of
 * the monitor class, so the tests read it without an instance.
 */
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/physics/Ragdoll.h"
#include "game/targets/Enemey.h"
#include "game/targets/idleenemey.h"
#include "tests/targets/TargetWorld.h"

namespace {

using engine::Vec3;

struct Enemies : ::testing::Test {
    test::TargetWorld w;
    engine::GameObject* guard = nullptr;
    Enemies() {
        guard = &w.place("prefabs/enemy_standing", {0, 0, 20});
        w.step();
    }
};

TEST_F(Enemies, ABodyShotKillsStopsTheBulletAndRemovesItHalfASecondLaterAndWins) {
    auto& bullet = w.fire({0, 1.0f, 10}, {0, 1.0f, 20});
    // The Ref turns false once the bullet is destroyed, while the plain reference does not tell.
    // `bullet` may therefore be read only while `b` still holds.
    engine::Ref<engine::GameObject> b(bullet);
    // The hit falls somewhere within these 0.3 s, so a removal 0.5 s after it comes between 0.5 s
    // and 0.8 s. The bullet must still exist now and be gone at the next check, at 0.8 s. The
    // blood's 1 s ends by 1.3 s in the same way.
    w.advance(0.3);
    EXPECT_FALSE(guard->activeSelf());
    ASSERT_TRUE(b);
    EXPECT_EQ(bullet.getComponent<engine::Rigidbody>()->velocity(), Vec3(0));
    EXPECT_TRUE(w.logged("碰撞到子弹"));
    EXPECT_TRUE(w.logged("dead"));
    EXPECT_EQ(w.count("Skull"), 1);
    EXPECT_EQ(w.count("Blood"), 1);
    EXPECT_EQ(w.clips().back(), "impact");
    w.advance(0.5);
    EXPECT_FALSE(b) << "removed 0.5 s after the hit";
    w.advance(0.5);
    EXPECT_EQ(w.count("Blood"), 0) << "the blood goes after 1 s";
    EXPECT_EQ(w.count("Skull"), 1) << "the skull stays";
    w.advance(1.2);
    EXPECT_TRUE(w.shown("Canvas/Win"));
}

TEST_F(Enemies, AHeadShotStopsTheBulletLeavesItAndDropsARagdoll) {
    // Only the height differs from the body shot: 1.72 meets the head zone, 1.0 the body.
    auto& bullet = w.fire({0, 1.72f, 10}, {0, 1.72f, 20});
    engine::Ref<engine::GameObject> b(bullet);
    w.advance(0.3);
    EXPECT_FALSE(guard->activeSelf());
    EXPECT_EQ(enemeymoniter::enemiesLeft, 0);
    ASSERT_TRUE(b);
    EXPECT_EQ(bullet.getComponent<engine::Rigidbody>()->velocity(), Vec3(0));
    EXPECT_EQ(w.clips().back(), "headshot");
    EXPECT_EQ(w.count("HeadShot"), 1);
    EXPECT_EQ(w.count("EnemyRagdoll"), 1);
    EXPECT_FALSE(w.logged("碰撞到子弹")) << "the head shot is not a body kill";
    // Far longer than the 0.5 s after which a body hit removes the bullet, so a late removal would
    // show.
    w.advance(3);
    EXPECT_TRUE(b) << "the bullet stays where it stopped";
    EXPECT_EQ(w.count("Blood"), 1) << "the head shot's blood is not removed";
    EXPECT_TRUE(w.shown("Canvas/Win"));
}

TEST_F(Enemies, LethalPropsKillAndKeepMoving) {
    auto& walker = w.place("prefabs/enemy_walker", {4, 0, 20});
    w.step();
    auto& ball = w.place("prefabs/deadlyroll", {4, 0.7f, 16});
    ball.getComponent<engine::Rigidbody>()->setUseGravity(false);
    // Without gravity the ball keeps its height, and at 8 units per second it covers the 4 units
    // to the walker in about 0.5 s, half of the time advanced. The guard stands 4 units to the
    // side, so the single skull is the walker's.
    ball.getComponent<engine::Rigidbody>()->setVelocity({0, 0, 8});
    w.advance(1.0);
    EXPECT_FALSE(walker.activeSelf());
    EXPECT_GT(ball.getComponent<engine::Rigidbody>()->velocity().z, 1.f)
        << "the prop is left alone";
    EXPECT_EQ(w.count("Skull"), 1);
}

TEST_F(Enemies, KillingAnInactiveEnemyAgainRepeatsTheKill) {
    auto& e = *w.place("prefabs/enemy_walker", {4, 0, 20}).getComponent<Enemey>();
    w.step();
    // Read after the step and compared as a difference, because the fixture's guard is an enemy as
    // well.
    const int before = enemeymoniter::enemiesLeft;
    e.kill();
    e.kill();
    EXPECT_EQ(enemeymoniter::enemiesLeft, before - 2);
    const auto clips = w.clips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "impact"), 2);
}

}  // namespace

namespace {

// Returns the first scene root with exactly this name, or null when there is none; objects below a
// root are not searched.
engine::GameObject* rootNamed(test::TargetWorld& w, const std::string& name) {
    for (auto* o : w.rt().roots())
        if (o->name() == name) return o;
    return nullptr;
}

// World position of a part; `name` must exist in the ragdoll.
engine::Vec3 partOf(engine::GameObject& ragdoll, const std::string& name) {
    return ragdoll.transform().find(name)->position();
}

TEST_F(Enemies, EveryLethalHitLeavesARagdollInTheEnemysPoseThrownTheWayTheHitCame) {
    const struct {
        const char* what;
        bool head;
    } cases[] = {{"body shot", false}, {"head shot", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world, so its counts start afresh. The fixture's guard lives in
        // `w` and takes no part.
        test::TargetWorld world;
        engine::GameObject& enemy =
            world.place("prefabs/enemy_standing", {0, 0, 20}, engine::lookRotation({0, 0, -1}));
        world.step();
        const float y = c.head ? 1.72f : 1.0f;
        world.fire({0, y, 10}, {0, y, 20});
        world.advance(0.2);
        ASSERT_FALSE(enemy.activeSelf());
        engine::GameObject* ragdoll = rootNamed(world, "EnemyRagdoll");
        ASSERT_NE(ragdoll, nullptr);
        EXPECT_EQ(world.count("EnemyRagdoll"), 1);
        EXPECT_NE(ragdoll->tag(), "Enemey") << "a body is no enemy to count";
        world.advance(1.5);
        // The shot travels towards +z and the enemy stood at z = 20, so a head beyond 20.3 has
        // moved along with the bullet.
        EXPECT_GT(partOf(*ragdoll, "HeadModel").z, 20.3f) << "thrown away from the shooter";
        EXPECT_LT(partOf(*ragdoll, "HeadModel").y, 0.6f) << "lying down";
    }
}

TEST_F(Enemies, AnExplosionKillsWithoutARagdoll) {
    w.place("prefabs/barrel", {1, 0, 20});
    w.step();
    // The bullet flies along x = 1 and passes the guard at x = 0, so the blast does the killing.
    w.fire({1, 0.6f, 10}, {1, 0.6f, 20});
    w.advance(0.3);
    EXPECT_FALSE(guard->activeSelf());
    EXPECT_EQ(w.count("EnemyRagdoll"), 0);
}

TEST_F(Enemies, TheRagdollStartsInThePoseOfThePersonItReplaces) {
    // No step follows this change, so the figure's animation cannot pose the arm again before it
    // is compared.
    engine::GameObject& arm = guard->transform().find("Hips/Torso/UpperArmL")->gameObject();
    arm.transform().setLocalRotation(engine::euler({-120, 0, -30}));
    const engine::Quat pose = arm.transform().rotation();
    const Vec3 elbow = guard->transform().find("Hips/Torso/UpperArmL/LowerArmL")->position();
    engine::GameObject* tpl = engine::content().prefab("prefabs/ragdoll_enemy");
    ASSERT_NE(tpl, nullptr);
    engine::GameObject& copy =
        w.rt().instantiate(*tpl, guard->transform().position(), guard->transform().rotation());
    // The person nests its arm under Hips/Torso, whereas the ragdoll has the same part directly
    // under its root. The pose is therefore compared in world space, where the different parents
    // do not matter.
    copy.getComponent<engine::Ragdoll>()->matchPose(*guard);
    const engine::Transform& part = *copy.transform().find("UpperArmL");
    // A quaternion and its negative are the same rotation, hence the absolute value. A dot product
    // of 0.9999 allows about 1.6 degrees of difference.
    EXPECT_GT(std::abs(glm::dot(part.rotation(), pose)), 0.9999f);
    EXPECT_LT(glm::distance(copy.transform().find("LowerArmL")->position(), elbow), 1e-4f);
}

}  // namespace
