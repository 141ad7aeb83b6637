#include <gtest/gtest.h>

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
    engine::Ref<engine::GameObject> b(bullet);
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
    const int before = enemeymoniter::enemiesLeft;
    e.kill();
    e.kill();
    EXPECT_EQ(enemeymoniter::enemiesLeft, before - 2);
    const auto clips = w.clips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "impact"), 2);
}

}  // namespace
