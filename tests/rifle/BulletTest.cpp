/*
 * Tests that a bullet's trail follows the number of enemies left: dark with two, lit with one, and
 * still lit when the last is gone.
 */
#include <gtest/gtest.h>

#include "engine/media/TrailRenderer.h"
#include "tests/rifle/RifleWorld.h"

namespace {

// Reads the renderer without a null check, so the bullet must carry one.
bool trailOn(engine::GameObject& bullet) {
    return bullet.getComponent<engine::TrailRenderer>()->enabled();
}

TEST(BulletTrail, DarkWhileSeveralEnemiesAreLeftAndLitOnceOneIs) {
    test::RifleWorld w(2);
    w.shoot();
    ASSERT_EQ(w.bullets().size(), 1u);
    engine::GameObject& bullet = *w.bullets()[0];
    w.step();
    EXPECT_FALSE(trailOn(bullet));
    w.at("Enemy0").setActive(false);
    w.step(2);
    EXPECT_TRUE(trailOn(bullet)) << "the count dropped to one in flight";
    w.at("Enemy1").setActive(false);
    w.step(2);
    EXPECT_TRUE(trailOn(bullet)) << "and stays on";
}

TEST(BulletTrail, TheBulletTimeShotIsLitFromItsFirstFrame) {
    // With a single enemy the count is already one when the bullet spawns.
    test::RifleWorld w(1);
    w.press();
    w.step();
    w.input().release();
    w.step();
    ASSERT_EQ(w.bullets().size(), 1u);
    EXPECT_TRUE(trailOn(*w.bullets()[0]));
}

}  // namespace
