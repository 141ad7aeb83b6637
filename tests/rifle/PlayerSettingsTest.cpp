/*
 * Checks two stored player settings on a live rifle: the aim sensitivity, a percentage applied to
 * the drag, and the fire button, which moves firing from the lift of the aiming finger to a tap by
 * a second one. Both are stored after the level has been entered, so they must take effect while
 * it runs. A press needs two frames to bring the scope on before a drag or tap follows.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Settings.h"
#include "tests/rifle/RifleWorld.h"

namespace {

/// The yaw a drag of `pixels` to the right gives at a stored sensitivity.
float yawAfterDrag(int sensitivity, float pixels) {
    // A new world for each call starts the yaw from the same point, with no aim left over from the
    // last drag.
    test::RifleWorld w;
    w.rt().store().setInt("AimSensitivity", sensitivity);
    w.press();
    w.step(2);  // the scope comes on
    w.input().moveBy({pixels, 0.f});
    w.step();
    return w.aim().yaw;
}

TEST(AimSensitivity, ScalesTheDragBeforeTheConesLimits) {
    const float normal = yawAfterDrag(100, 40.f);
    // The bounds keep the ratios below clear of the cone: a yaw under 8 doubles to less than 16,
    // which is not cut at 17. In proportion, 1000 pixels at 200 would give 50 times normal, more
    // than 25, so that drag does meet the limit.
    ASSERT_GT(normal, 0.5f);
    ASSERT_LT(normal, 8.f);
    EXPECT_FLOAT_EQ(yawAfterDrag(200, 40.f), 2.f * normal);
    EXPECT_FLOAT_EQ(yawAfterDrag(50, 40.f), 0.5f * normal);
    EXPECT_FLOAT_EQ(yawAfterDrag(200, 1000.f), 17.f) << "the cone stays ±17°";
}

struct FireButtonSetting : ::testing::Test {
    test::RifleWorld w;
    FireButtonSetting() { w.rt().store().setInt("FireButton", 1); }
    engine::GameObject& button() { return w.at("Canvas/FireControl/Button"); }
    /// Finger 0 down at `x` and held until the scope is on.
    void aimAt(float x) {
        w.input().press({x, 300.f});
        w.step(2);
    }
    /// A tap of a second finger on the fire button.
    void tapFireButton() {
        const auto at = engine::eventSystem().clickPoint("Canvas/FireControl/Button");
        ASSERT_TRUE(at.has_value());
        // Finger 1 taps while finger 0 stays down, since lifting finger 0 would cancel the aim.
        w.input().press(*at, 1);
        w.step();
        w.input().release(1);
        w.step();
    }
};

TEST_F(FireButtonSetting, TheButtonShowsWhileAimingAwayFromTheFingerAndFires) {
    EXPECT_FALSE(button().activeSelf());
    aimAt(300.f);
    ASSERT_TRUE(button().activeSelf());
    const engine::Rect r = engine::eventSystem().screenRect(button());
    EXPECT_GT(r.min.x, 640.f) << "a finger on the left gets the button on the right";
    tapFireButton();
    EXPECT_EQ(w.bullets().size(), 1u);
    EXPECT_EQ(bulletcounter::ammoAmount, 7);
    EXPECT_TRUE(w.gun().isreleased);
    EXPECT_FALSE(button().activeSelf());
    w.input().release();
    w.step();
    EXPECT_EQ(w.bullets().size(), 1u) << "the lift after the shot does nothing";
}

TEST_F(FireButtonSetting, AFingerOnTheRightGetsTheButtonOnTheLeft) {
    aimAt(1000.f);
    ASSERT_TRUE(button().activeSelf());
    EXPECT_LT(engine::eventSystem().screenRect(button()).max.x, 640.f);
}

TEST_F(FireButtonSetting, LiftingTheFingerCancelsTheAim) {
    aimAt(300.f);
    w.input().moveBy({30.f, 0.f});
    w.step();
    ASSERT_TRUE(CameraRotation::ScopeView);
    w.input().release();
    w.step();
    EXPECT_TRUE(w.bullets().empty());
    EXPECT_EQ(bulletcounter::ammoAmount, 8);
    EXPECT_FALSE(CameraRotation::isShoot);
    EXPECT_FALSE(CameraRotation::ScopeView);
    EXPECT_FALSE(w.gun().ScopeView->activeSelf());
    EXPECT_FALSE(w.gun().isreleased) << "no reload lock";
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, w.gun().normalFOV);
    EXPECT_FALSE(button().activeSelf());
    aimAt(300.f);
    EXPECT_TRUE(CameraRotation::ScopeView) << "the next press aims at once";
}

// No FireButton value is stored here, so lifting the finger fires where the fixture's tests see it
// cancel.
TEST(FireOnLift, IsTheDefaultAndShowsNoButton) {
    test::RifleWorld w;
    w.press();
    w.step(2);
    EXPECT_FALSE(w.at("Canvas/FireControl/Button").activeSelf());
    w.input().release();
    w.step();
    EXPECT_EQ(w.bullets().size(), 1u);
}

}  // namespace
