/*
 * Places barrels, boxes, a platform, a rope and enemies in a running level, then fires real
 * bullets at them or calls a barrel's blast directly, and checks what is still standing, logged,
 * spawned or moving. Placed props get one step before the first shot or blast. A shot is followed
 * by enough game time for the bullet to arrive: at 60 units a second, 10 units take about 0.17 s.
 * Objects that are destroyed are watched through a Ref, while those that are merely deactivated
 * are asked directly.
 */
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "game/targets/BulletReaction.h"
#include "game/targets/ExplosiveBarrel.h"
#include "game/targets/woodenbox.h"
#include "tests/targets/TargetWorld.h"

namespace {

using engine::Vec3;

// GoogleTest builds a new fixture for each test, so no broken prop or flying bullet carries over
// from one test to the next.
struct Props : ::testing::Test {
    test::TargetWorld w;
};

TEST_F(Props, AShotBarrelKillsTheEnemiesInRangeBreaksWhatBreaksAndPushesThePieces) {
    auto& barrel = w.place("prefabs/barrel", {0, 0, 20});
    // The enemies bracket the blast radius: those 1.5 units to either side must fall, the one 6
    // units away must stay up.
    auto& near = w.place("prefabs/enemy_standing", {1.5f, 0, 20});
    auto& walker = w.place("prefabs/enemy_walker", {-1.5f, 0, 20});
    auto& outside = w.place("prefabs/enemy_standing", {6, 0, 20});
    // The box is tilted on purpose. With an upright box the check on the pieces' rotation below
    // would pass even if they copied the box's rotation.
    auto& box = w.place("prefabs/box", {0, 0, 22}, engine::euler({0, 30, 20}));
    auto& platform = w.place("prefabs/platform", {0, 1, 18});
    w.step();
    // The platform is destroyed, not hidden, so the plain reference must not be used after the
    // blast. The Ref turns false instead.
    engine::Ref<engine::GameObject> p(platform);
    w.fire({0, 0.6f, 10}, {0, 0.6f, 20});
    w.advance(0.5);
    EXPECT_TRUE(w.logged("Bullet"));
    EXPECT_TRUE(w.logged("sss"));
    EXPECT_FALSE(near.activeSelf());
    EXPECT_FALSE(walker.activeSelf());
    EXPECT_TRUE(outside.activeSelf());
    EXPECT_FALSE(box.activeSelf());
    EXPECT_FALSE(p) << "the platform is destroyed";
    EXPECT_EQ(w.count("BrokenPlatform"), 1);
    ASSERT_EQ(w.count("BrokenBox"), 1);
    engine::GameObject* broken = nullptr;
    // The loop keeps the last match, which is the only one because the count was asserted to be 1.
    for (auto* o : w.rt().roots())
        if (o->name() == "BrokenBox") broken = o;
    EXPECT_LT(engine::angleBetween(broken->transform().rotation(), engine::Quat(1, 0, 0, 0)), 1e-3f)
        << "the pieces are spawned upright";
    EXPECT_NE(w.count("Explosion"), 0) << "a copy of the explosion effect stands at the barrel";
    (void)barrel;
}

TEST_F(Props, ABarrelInAnotherBarrelsRangeDoesNotGoOff) {
    auto& first = w.place("prefabs/barrel", {0, 0, 20});
    auto& second = w.place("prefabs/barrel", {1.5f, 0, 20});
    w.step();
    // The blast is called directly, so no bullet can reach the second barrel. It stands 1.5 units
    // away, a distance at which enemies die in the test above.
    first.getComponent<ExplosiveBarrel>()->Explosion();
    w.step();
    EXPECT_TRUE(second.transform().find("Model")->gameObject().activeSelf());
    EXPECT_FALSE(second.transform().find("Explosion")->gameObject().activeSelf());
}

TEST_F(Props, ExplosionKillsOncePerColliderNotTheHeadAndNoEffects) {
    auto& barrel = w.place("prefabs/barrel", {0, 0, 20});
    auto& guard = w.place("prefabs/enemy_standing", {1, 0, 20});
    // A second trigger volume on the guard's own object is found by the query as well.
    w.add<engine::SphereCollider>(guard).setTrigger(true);
    w.step();
    barrel.getComponent<ExplosiveBarrel>()->Explosion();
    // There is no step between the blast and these checks: the kills happen inside the call
    // itself.
    EXPECT_FALSE(guard.activeSelf());
    // The kill sound counts the kills: one for the guard's body collider and one for the added
    // sphere. The head collider is in range too but must add neither a kill nor a headshot sound.
    const auto clips = w.clips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "impact"), 2) << "two colliders, two kills";
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "headshot"), 0) << "the head zone is no kill";
    EXPECT_EQ(w.count("Skull"), 0) << "an explosion kills without hit effects";
    EXPECT_EQ(w.count("Blood"), 0);
}

TEST_F(Props, PiecesSpawnedByTheBreakAreThrownByTheSameExplosion) {
    auto& barrel = w.place("prefabs/barrel", {0, 0, 20});
    w.place("prefabs/box", {1.2f, 0, 20});
    w.step();
    barrel.getComponent<ExplosiveBarrel>()->Explosion();
    w.step(3);  // the pushing force acts in the next fixed step
    engine::GameObject* broken = nullptr;
    for (auto* o : w.rt().roots())
        if (o->name() == "BrokenBox") broken = o;
    ASSERT_NE(broken, nullptr);
    float away = 0;
    // The box stands at +x of the barrel, so a positive x velocity points away from it. Summing
    // over the pieces allows a single one to tumble the other way.
    for (auto* piece : broken->transform().children())
        away += piece->gameObject().getComponent<engine::Rigidbody>()->velocity().x;
    EXPECT_GT(away, 1.f) << "the pieces fly away from the barrel";
}

TEST_F(Props, ASecondBulletExplodesTheBarrelAgainAndItGoesAfterOneAndAHalfSeconds) {
    auto& barrel = w.place("prefabs/barrel", {0, 0, 20});
    engine::Ref<engine::GameObject> b(barrel);
    w.step();
    w.fire({0, 0.6f, 10}, {0, 0.6f, 20});
    w.advance(0.25);
    // This enemy arrives after the first blast, which came about 0.17 s after the shot, so only a
    // second blast can kill it.
    auto& first = w.place("prefabs/enemy_standing", {1, 0, 20});
    w.step();
    w.fire({0.2f, 0.6f, 12}, {0.2f, 0.6f, 20});
    w.advance(0.2);
    EXPECT_FALSE(first.activeSelf()) << "the second explosion kills what came since";
    EXPECT_TRUE(b);
    // The first hit is now about 1.6 s old and the second about 1.4 s. The barrel being gone shows
    // that its 1.5 s run from the first hit and are not restarted by the second.
    w.advance(1.3);
    EXPECT_FALSE(b);
}

TEST_F(Props, AnotherTagOnlyWritesItsName) {
    auto& barrel = w.place("prefabs/barrel", {0, 0, 20});
    auto& stone = w.create("Stone");
    stone.setTag("Stone");
    stone.transform().setPosition({0, 0.6f, 18});
    // Without gravity the stone keeps its height of 0.6 and covers the 2 units to the barrel in
    // about 0.2 s, well within the half second below.
    w.add<engine::Rigidbody>(stone).setUseGravity(false);
    w.add<engine::SphereCollider>(stone).setRadius(0.2f);
    w.step();
    stone.getComponent<engine::Rigidbody>()->setVelocity({0, 0, 10});
    w.advance(0.5);
    EXPECT_TRUE(w.logged("Stone"));
    EXPECT_TRUE(barrel.transform().find("Model")->gameObject().activeSelf());
}

TEST_F(Props, ABoxWithoutABrokenBoxOnlyLosesItsLookAndStaysBreakable) {
    auto& box = w.place("prefabs/box", {0, 0, 20});
    // With the reference empty there are no pieces to spawn, and the box object itself stays
    // active with its Model hidden.
    box.getComponent<woodenbox>()->brokenbox.reset();
    w.step();
    auto& bullet = w.fire({0, 0.5f, 12}, {0, 0.5f, 20});
    w.advance(0.3);
    EXPECT_TRUE(box.activeSelf());
    EXPECT_FALSE(box.transform().find("Model")->gameObject().activeSelf());
    EXPECT_GT(glm::length(bullet.getComponent<engine::Rigidbody>()->velocity()), 50.f)
        << "the bullet is not stopped";
}

TEST_F(Props, TheShotRopeDropsItsBall) {
    auto& rig = w.place("prefabs/rope", {0, 3, 20});
    w.step();
    engine::GameObject& ball = rig.transform().find("Ball")->gameObject();
    const float y0 = ball.transform().position().y;
    // Half a second of rest before the shot proves that the rope carries the ball, so the later
    // fall can be put down to the hit.
    w.advance(0.5);
    EXPECT_NEAR(ball.transform().position().y, y0, 1e-3f) << "held up by the rope";
    w.fire({0, 4.5f, 12}, {0, 4.5f, 20});
    w.advance(1.0);
    EXPECT_FALSE(rig.transform().find("Rope")->gameObject().activeSelf());
    EXPECT_LT(ball.transform().position().y, y0 - 1.f);
}

TEST_F(Props, ABulletMeetsEachTargetAsItsTypeDeclares) {
    struct Case {
        const char* prefab;
        Vec3 position;
        float aimHeight;
        const char* reacting;  // the object whose components answer the bullet; "" the root
        BulletReaction declared;
    };
    const Case cases[] = {
        {"prefabs/enemy_standing", {0, 0, 20}, 1.0f, "", BulletReaction::Stops},
        {"prefabs/enemy_walker", {0, 0, 20}, 1.0f, "", BulletReaction::Stops},
        {"prefabs/innocent_standing", {0, 0, 20}, 1.0f, "", BulletReaction::Stops},
        {"prefabs/barrel", {0, 0, 20}, 0.6f, "", BulletReaction::Stops},
        {"prefabs/box", {0, 0, 20}, 0.5f, "", BulletReaction::Breaks},
        {"prefabs/rope", {0, 3, 20}, 4.5f, "Rope", BulletReaction::SetsOff},
    };
    for (const Case& c : cases) {
        // A new world per row keeps the blast of the barrel row away from the rows after it.
        test::TargetWorld world;
        engine::GameObject& root = world.place(c.prefab, c.position);
        // An empty name has the terminator as its first character, which selects the root. For the
        // rope row the child called Rope is asked instead.
        engine::GameObject& reacting =
            *c.reacting ? root.transform().find(c.reacting)->gameObject() : root;
        world.step();
        EXPECT_EQ(bulletReactionOf(reacting), c.declared) << c.prefab;
        const Vec3 from{c.position.x, c.aimHeight, 12.f};
        auto& body = *world.fire(from, {c.position.x, c.aimHeight, c.position.z})
                          .getComponent<engine::Rigidbody>();
        // The bullet starts 8 units in front of the target and arrives after about 0.13 s, so its
        // velocity is read well after the hit.
        world.advance(0.3);
        // A stopped bullet may be thrown again by a blast, but not on at its own velocity.
        const bool flewOn = glm::distance(body.velocity(), Vec3(0, 0, 60)) < 0.5f;
        // Stops is the one reaction that must change the flight. Boxes and ropes let the bullet
        // through at its full 60 units a second along z.
        EXPECT_EQ(flewOn, c.declared != BulletReaction::Stops) << c.prefab;
    }
}

}  // namespace
