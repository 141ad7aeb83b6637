/*
 * Walkers, runners and cars are placed from their prefabs into level 2 and given routes, which are
 * lists of references to objects used as points. Each test sets `target` on a mover, steps the
 * game and reads positions back from the transform. The route is set before the world moves on,
 * because the first frame after placing already follows it.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Ragdoll.h"
#include "game/targets/Enemey.h"
#include "game/targets/barelmove.h"
#include "game/targets/carmovement.h"
#include "game/targets/innocentrun.h"
#include "tests/targets/TargetWorld.h"

namespace {

using engine::Vec3;

struct Route : ::testing::Test {
    test::TargetWorld w;
    engine::GameObject& point(const std::string& name, Vec3 at) {
        auto& p = w.create(name);
        p.transform().setPosition(at);
        return p;
    }
};

TEST_F(Route, APointWithinReachIsTakenWithoutMovingInThatFrame) {
    auto& a = point("A", {0.1f, 0, 20});
    auto& b = point("B", {5, 0, 20});
    auto& walker = w.place("prefabs/enemy_walker", {0, 0, 20});
    auto& e = *walker.getComponent<Enemey>();
    e.target = {engine::Ref<engine::GameObject>(a), engine::Ref<engine::GameObject>(b)};
    w.step();  // starts: the first frame already follows the route
    const Vec3 before = walker.transform().position();
    EXPECT_EQ(before, Vec3(0, 0, 20)) << "exactly 0.1 away counts as arrived";
    w.step();
    EXPECT_GT(walker.transform().position().x, 0.f) << "the next frame walks to B";
    EXPECT_GE(e.Enemeyspeed, 1.f);
    EXPECT_LE(e.Enemeyspeed, 2.f);
}

TEST_F(Route, TwoPointsAreWalkedBackAndForthFacingEachPoint) {
    auto& a = point("A", {-2, 0, 20});
    auto& b = point("B", {2, 0, 20});
    auto& walker = w.place("prefabs/enemy_walker", {-2, 0, 20});
    auto& e = *walker.getComponent<Enemey>();
    e.target = {engine::Ref<engine::GameObject>(a), engine::Ref<engine::GameObject>(b)};
    w.step();
    // The first test pins the speed only to 1..2, so the running time comes from this walker's own
    // speed, read after the step that starts it. At speed 1 a leg takes 4 seconds, and 4.5 legs at
    // 120 steps a second make 2160 steps.
    const float speed = e.Enemeyspeed;
    const double leg = 4.0 / speed;
    int turns = 0;
    float lastDir = 0;
    for (int i = 0; i < int(leg * 4.5 * 120); ++i) {
        const float x0 = walker.transform().position().x;
        w.step();
        const float dx = walker.transform().position().x - x0;
        // A frame without movement, as on arrival, gives no direction to compare, so lastDir keeps
        // the previous one.
        if (dx != 0) {
            EXPECT_NEAR(walker.transform().forward().x, dx > 0 ? 1.f : -1.f, 1e-3f)
                << "faces where it walks";
            if (lastDir != 0 && (dx > 0) != (lastDir > 0)) ++turns;
            lastDir = dx;
        }
        EXPECT_GE(walker.transform().position().x, -2.f - 1e-4f);
        EXPECT_LE(walker.transform().position().x, 2.f + 1e-4f);
    }
    // 4.5 legs hold four turns; asking for three leaves room for the frames spent on arrival.
    EXPECT_GE(turns, 3);
}

// A car's solid is its body, which rides clear of the road: a body lying flat in the road is
// passed over and jostled, not shoved along in front of the car.
TEST_F(Route, ACarDrivesOverABodyLyingInTheRoad) {
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the body is placed.
    auto& road = point("Road", {0, -0.5f, 20});
    road.addComponent<engine::BoxCollider>().setSize({20, 1, 40});
    auto& body = w.place("prefabs/ragdoll_enemy", {0, 0, 20});
    auto& ragdoll = *body.getComponent<engine::Ragdoll>();
    ragdoll.push({0.f, 0.f, 3.f});  // down on its face, lying flat
    w.advance(5.0);
    ASSERT_TRUE(ragdoll.settled()) << "lying still before the car comes";
    auto hips = [&] { return body.transform().find("Hips")->position(); };
    const Vec3 lying = hips();
    // The fall can shift the body, so the car's start and goal take their x from where the hips
    // came to rest.
    auto& far = point("Far", {lying.x, 0, 30});
    auto& car = w.place("prefabs/car", {lying.x, 0, 12});  // straight through it
    car.getComponent<carmovement>()->target = {engine::Ref<engine::GameObject>(far)};
    w.advance(3.5);
    EXPECT_NEAR(car.transform().position().z, 30.f, 0.1f) << "the car went all the way";
    EXPECT_LT(glm::length(hips() - lying), 2.f) << "jostled, not shoved along the road";
}

TEST_F(Route, MovingPropsAndRunnersFollowTheirOwnSpeedAndPropsNeverTurn) {
    auto& far = point("Far", {0, 0, 30});
    // The car starts yawed by 90 degrees although its route runs along z, so turning towards the
    // point would show in its rotation.
    auto& car = w.place("prefabs/car", {0, 0, 10}, engine::euler({0, 90, 0}));
    car.getComponent<carmovement>()->target = {engine::Ref<engine::GameObject>(far)};
    auto& runner = w.place("prefabs/innocent_running", {3, 0, 10});
    auto& r = *runner.getComponent<innocentrun>();
    auto& far2 = point("Far2", {3, 0, 30});
    r.target = {engine::Ref<engine::GameObject>(far2)};
    const engine::Quat carTurn = car.transform().rotation();
    w.advance(1.0);
    EXPECT_NEAR(car.transform().position().z, 10.f + 6.f, 0.1f)
        << "the car's authored 6 units a second";
    EXPECT_NEAR(runner.transform().position().z, 10.f + 3.f, 0.1f)
        << "the runner's authored 3 units a second";
    EXPECT_LT(engine::angleBetween(car.transform().rotation(), carTurn), 1e-3f);
    // Six seconds would cover 36 units, but the point is 20 away and reached after about 3.3. The
    // extra second below shows that the car stays there.
    w.advance(5.0);
    EXPECT_NEAR(car.transform().position().z, 30.f, 0.1f)
        << "a route of one point is walked to once";
    w.advance(1.0);
    EXPECT_NEAR(car.transform().position().z, 30.f, 0.1f);
}

TEST_F(Route, AnEmptyRouteDoesNotMove) {
    const char* movers[] = {"prefabs/enemy_walker", "prefabs/innocent_running", "prefabs/car",
                            "prefabs/moving_barrel"};
    float x = -6;
    for (const char* asset : movers) {
        auto& mover = w.place(asset, {x, 0, 20});
        w.advance(1.0);
        // The comparison is exact, so even a slight drop or drift within the second fails.
        EXPECT_EQ(mover.transform().position(), Vec3(x, 0, 20)) << asset;
        x += 4;
    }
}

}  // namespace
