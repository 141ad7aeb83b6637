/*
 * Follows a shot from the release to the moment the gun can fire again: the spawned bullet, the
 * ammunition, the zoom, the reload and the lock. With two enemies the shot is an ordinary one;
 * with one it runs in bullet time. Events are timed in game time from the release frame, and the
 * bullet-time test compares that with real time. Ammunition and aiming flags are static, so they
 * are read from their classes and not from the world.
 */
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "tests/rifle/RifleWorld.h"

namespace {

using engine::Vec3;

/// Steps until game time has moved `seconds` past `from`.
void until(test::RifleWorld& w, double from, double seconds) {
    while (engine::time().time() < from + seconds - 1e-9) w.step();
}

TEST(Shot, ReleaseSpawnsOneBulletAtTheMuzzleAlongTheAimAndCostsOne) {
    test::RifleWorld w;
    w.press();
    w.step(2);
    w.input().moveBy({80, 40});
    w.step();
    // Aim, speed and muzzle are read before the release, so the bullet is compared with the state
    // it was fired from.
    const Vec3 aim = w.camera().transform().forward();
    const float speed = w.gun().Speed;
    const Vec3 muzzle = w.at("Rifle/Main Camera/Muzzle").transform().position();
    w.input().release();
    w.step();
    const auto bullets = w.bullets();
    ASSERT_EQ(bullets.size(), 1u);
    auto* body = bullets[0]->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(glm::distance(body->velocity(), aim * speed), 0.f, 1e-3f);
    // One frame is 1/120 s, so at a speed of 100 the bullet may be about 0.83 from the muzzle.
    EXPECT_LT(glm::distance(bullets[0]->transform().position(), muzzle), speed / 120.f + 1e-3f)
        << "spawned at the muzzle, one frame of flight at most";
    EXPECT_EQ(bulletcounter::ammoAmount, 7);
    EXPECT_TRUE(bulletcounter::shoot);
    EXPECT_FALSE(CameraRotation::isShoot);
    EXPECT_FALSE(CameraRotation::ScopeView);
    EXPECT_EQ(w.clips().back(), "shoot");
    EXPECT_TRUE(w.logged("RemoveMarker!!"));
}

// Each event is checked about 0.01 s before and after it is due. That is a little more than one
// frame (0.0083 s), so the checks fall on different sides of the event.
TEST(Shot, TimelineOfAnOrdinaryShot) {
    test::RifleWorld w;
    w.press();
    w.step(2);
    w.input().release();
    w.step();
    const double t0 = engine::time().time();  // the release frame
    EXPECT_TRUE(w.at("Rifle/RifleHUD/BulletPanel").activeSelf());
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, 15.f)
        << "an ordinary shot stays zoomed until the reload";
    until(w, t0, 0.29);
    EXPECT_TRUE(w.at("Rifle/RifleHUD/BulletPanel").activeSelf());
    until(w, t0, 0.31);
    EXPECT_FALSE(w.at("Rifle/RifleHUD/BulletPanel").activeSelf());
    until(w, t0, 1.79);
    EXPECT_EQ(w.rt().findObjectsOfType<engine::Rigidbody>().size(), 1u) << "only the bullet so far";
    until(w, t0, 1.81);
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, 60.f);
    EXPECT_TRUE(w.at("Rifle/WeaponCamera").activeSelf());
    EXPECT_EQ(w.clips().back(), "reload");
    EXPECT_EQ(w.rt().findObjectsOfType<engine::Rigidbody>().size(), 2u) << "the shell flew out";
    EXPECT_NEAR(glm::length(w.camera().transform().eulerAngles() - Vec3(0)), 0.f, 1e-3f);
    // Locked until 2 s after the shot.
    w.press();
    w.step();
    // Released again so that the shot after the lock starts with a new press.
    w.input().release();
    EXPECT_FALSE(CameraRotation::isShoot);
    until(w, t0, 2.01);
    EXPECT_TRUE(w.logged("SHoot Again"));
    w.shoot();
    // 7 after the first shot and 6 now: the press during the lock cost nothing.
    EXPECT_EQ(bulletcounter::ammoAmount, 6);
}

TEST(Shot, BulletTimeShotRunsAtPointFourAndRidesBehindTheBullet) {
    test::RifleWorld w(1);
    w.press();
    w.step(2);
    w.input().release();
    w.step();
    const double t0 = engine::time().time();
    const double r0 = engine::time().realtimeSinceStartup();
    EXPECT_FLOAT_EQ(engine::time().timeScale(), 0.4f);
    auto bullets = w.bullets();
    ASSERT_EQ(bullets.size(), 1u);
    // The pointer is kept because the camera later leaves the bullet, and a search below the
    // bullet would no longer find it.
    engine::GameObject* follow = &w.bullets()[0]->transform().find("FollowCamera")->gameObject();
    EXPECT_TRUE(follow->activeSelf()) << "the follow camera rides as a child of the bullet";
    EXPECT_FALSE(w.at("Rifle/Main Camera").activeSelf());
    EXPECT_FLOAT_EQ(w.gun().Speed, 25.f);
    until(w, t0, 0.69);
    EXPECT_FLOAT_EQ(engine::time().timeScale(), 0.4f);
    until(w, t0, 0.71);
    EXPECT_FLOAT_EQ(engine::time().timeScale(), 1.f);
    // 0.7 s of game time at a scale of 0.4 take 0.7 / 0.4 = 1.75 s of real time.
    EXPECT_NEAR(engine::time().realtimeSinceStartup() - r0, 1.75, 0.02);
    EXPECT_FALSE(follow->activeSelf());
    EXPECT_TRUE(w.at("Rifle/Main Camera").activeSelf());
    until(w, t0, 0.81);
    EXPECT_FLOAT_EQ(w.gun().Speed, 100.f);
    EXPECT_EQ(follow->parent(), &w.at("Rifle/Dolly")) << "re-parented to the dolly point";
    until(w, t0, 1.81);
    EXPECT_EQ(w.clips().back(), "reload");
    // The scale is 1 again after 0.7 s, so the reload at 1.8 s comes at 1.75 + 1.1 = 2.85 s, and
    // the unlock at 2 s comes at 1.75 + 1.3 = 3.05 s.
    EXPECT_NEAR(engine::time().realtimeSinceStartup() - r0, 2.85, 0.02);
    until(w, t0, 2.01);
    EXPECT_NEAR(engine::time().realtimeSinceStartup() - r0, 3.05, 0.02);
    EXPECT_FALSE(w.gun().isreleased);
    EXPECT_FLOAT_EQ(w.gun().Speed, 100.f) << "the next shot flies at 100";
}

TEST(Shot, ReleaseInThePressFrameFiresUnzoomedAndTheScopeStillComesOn) {
    test::RifleWorld w;
    w.press();
    // Press and release reach the same frame, so the shot is fired before the scope-in, which is
    // due one frame later.
    w.input().release();
    w.step();
    ASSERT_EQ(w.bullets().size(), 1u);
    EXPECT_EQ(bulletcounter::ammoAmount, 7);
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, 60.f);
    w.step();
    EXPECT_TRUE(w.at("Rifle/RifleHUD/ScopeOverlay").activeSelf()) << "the late scope-in still runs";
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, 15.f);
    // Long enough to pass the reload, 1.8 s after the shot.
    w.advance(1.9);
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, 60.f) << "the reload undoes the zoom";
}

TEST(Shot, NoAmmunitionNoShot) {
    test::RifleWorld w;
    bulletcounter::ammoAmount = 0;
    w.shoot();
    EXPECT_TRUE(w.bullets().empty());
    EXPECT_FALSE(CameraRotation::isShoot);
    EXPECT_EQ(bulletcounter::ammoAmount, 0);
}

TEST(Shot, TheBulletLosesItsBodyAfterSixSeconds) {
    test::RifleWorld w;
    w.shoot();
    ASSERT_EQ(w.bullets().size(), 1u);
    engine::GameObject* bullet = w.bullets()[0];
    // 5.9 s and then 0.2 s more put the two checks on either side of the six seconds.
    w.advance(5.9);
    EXPECT_NE(bullet->getComponent<engine::Rigidbody>(), nullptr);
    w.advance(0.2);
    EXPECT_EQ(bullet->getComponent<engine::Rigidbody>(), nullptr);
    const Vec3 p = bullet->transform().position();
    w.advance(0.5);
    // Exact equality is meant: with no body, nothing may move the bullet even slightly.
    EXPECT_EQ(bullet->transform().position(), p) << "without its body the bullet stays put";
}

}  // namespace
