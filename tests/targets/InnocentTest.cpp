/*
 * Shoots innocents and exposes them to a rolling prop and a barrel's blast, checking that a bullet
 * loses the level and the other two do not. Each test builds its own world and keeps one enemy
 * well off the line of fire, so an enemy is still standing while the outcome is awaited. Time is
 * advanced in stages to catch the state before and after each delay.
 */
#include <gtest/gtest.h>

#include "game/targets/ExplosiveBarrel.h"
#include "game/targets/innocentrun.h"
#include "tests/targets/TargetWorld.h"

namespace {

using engine::Vec3;

TEST(Innocents, AShotInnocentLosesTheLevelOneAndAHalfSecondsLater) {
    test::TargetWorld w;
    w.place("prefabs/enemy_standing", {-5, 0, 20});
    auto& civilian = w.place("prefabs/innocent_standing", {0, 0, 20});
    engine::Ref<engine::GameObject> c(civilian);
    w.step();
    auto& bullet = w.fire({0, 1.0f, 10}, {0, 1.0f, 20});
    engine::Ref<engine::GameObject> b(bullet);
    // The hit comes within these 0.3 s, so the loss, 1.5 s later, is due by 1.8 s, exactly the sum
    // of the three advances.
    w.advance(0.3);
    EXPECT_FALSE(c) << "the standing innocent's object is destroyed";
    EXPECT_EQ(w.count("InnocentRagdoll"), 1);
    EXPECT_EQ(w.count("InnocentHit"), 1);
    EXPECT_FALSE(w.shown("Canvas/GameOver"));
    w.advance(0.5);
    EXPECT_FALSE(b) << "the bullet is removed 0.5 s after the hit";
    w.advance(1.0);
    EXPECT_TRUE(w.shown("Canvas/GameOver"));
    EXPECT_EQ(w.clips().back(), "lost");
}

TEST(Innocents, AShotRunnerIsDeactivatedTheBulletStaysAndTheLossFollows) {
    test::TargetWorld w;
    w.place("prefabs/enemy_standing", {-5, 0, 20});
    auto& far = w.create("Far");
    far.transform().setPosition({0, 0, 21});
    auto& runner = w.place("prefabs/innocent_running", {0, 0, 20});
    // The only route point lies one unit further along x = 0, so the runner stays in the bullet's
    // path while it moves.
    runner.getComponent<innocentrun>()->target = {engine::Ref<engine::GameObject>(far)};
    w.step();
    auto& bullet = w.fire({0, 1.0f, 10}, {0, 1.0f, 20});
    engine::Ref<engine::GameObject> b(bullet);
    w.advance(0.4);
    EXPECT_FALSE(runner.activeSelf());
    EXPECT_EQ(w.clips().back(), "impact");
    EXPECT_EQ(w.count("InnocentRagdoll"), 1);
    engine::GameObject* mark = w.rt().findPath("InnocentHit");
    ASSERT_NE(mark, nullptr);
    // Copied now, so the later comparison does not depend on the mark still being there.
    const Vec3 hit = mark->transform().position();  // spawned where the bullet entered
    w.advance(1.5);
    ASSERT_TRUE(b);
    EXPECT_EQ(bullet.getComponent<engine::Rigidbody>()->velocity(), Vec3(0.f));
    EXPECT_LT(glm::distance(bullet.transform().position(), hit), 1e-4f)
        << "the bullet stays at the hit point";
    EXPECT_TRUE(w.shown("Canvas/GameOver"));
}

TEST(Innocents, PropsAndExplosionsNeverLoseTheLevel) {
    test::TargetWorld w;
    w.place("prefabs/enemy_standing", {-8, 0, 20});
    auto& civilian = w.place("prefabs/innocent_standing", {0, 0, 20});
    auto& barrel = w.place("prefabs/barrel", {1, 0, 20});
    w.step();
    barrel.getComponent<ExplosiveBarrel>()->Explosion();
    auto& ball = w.place("prefabs/deadlyroll", {0, 0.7f, 16});
    ball.getComponent<engine::Rigidbody>()->setUseGravity(false);
    ball.getComponent<engine::Rigidbody>()->setVelocity({0, 0, 8});
    // The ball needs about 0.5 s to arrive, so 3 s also covers the 1.5 s after which a loss would
    // appear.
    w.advance(3);
    EXPECT_TRUE(civilian.activeSelf());
    EXPECT_FALSE(innocent::isinnokill);
    EXPECT_FALSE(w.shown("Canvas/GameOver"));
}

}  // namespace
