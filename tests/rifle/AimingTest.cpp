/*
 * Tests the way from a press to a scoped, turning view. A press sets isShoot in its own frame, the
 * scope and the zoom follow one frame later, and from then on drags turn the camera within fixed
 * limits. The flags on CameraRotation are static, while the angles belong to the camera's
 * component.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "tests/rifle/RifleWorld.h"

namespace {

TEST(Aiming, ScopeAndZoomComeOnTheFrameAfterThePress) {
    test::RifleWorld w;
    w.press();
    w.step();
    EXPECT_TRUE(CameraRotation::isShoot);
    EXPECT_FALSE(CameraRotation::ScopeView);
    EXPECT_FALSE(w.at("Rifle/RifleHUD/ScopeOverlay").activeSelf());
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, 60.f);
    EXPECT_TRUE(w.logged("CALLED!!"));
    w.step();
    EXPECT_TRUE(CameraRotation::ScopeView);
    EXPECT_TRUE(w.at("Rifle/RifleHUD/ScopeOverlay").activeSelf());
    EXPECT_TRUE(w.at("Rifle/RifleHUD/BulletPanel").activeSelf());
    EXPECT_FALSE(w.at("Rifle/WeaponCamera").activeSelf());
    EXPECT_FALSE(w.at("Rifle/RifleHUD/NormalHUD").activeSelf());
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, 15.f);
    EXPECT_FLOAT_EQ(w.gun().normalFOV, 60.f);
}

TEST(Aiming, DragTurnsTheViewWithinTheConeAndBackFromTheLimitAtOnce) {
    test::RifleWorld w;
    w.press();
    w.step(2);
    // Half the screen's width is the whole 34° of yaw.
    w.input().moveBy({160, 0});
    w.step();
    // 160 of 640 units is a quarter of the 34°, so 8.5°. The pitch is still 0, which makes
    // forward.x the plain sine of the yaw.
    EXPECT_NEAR(w.aim().yaw, 8.5f, 1e-4f);
    EXPECT_NEAR(w.camera().transform().forward().x, std::sin(glm::radians(8.5f)), 1e-4f);
    // Ten moves of 200 would turn about 106° without the limit of 17°.
    for (int i = 0; i < 10; ++i) {
        w.input().moveBy({200, 300});
        w.step();
    }
    EXPECT_FLOAT_EQ(w.aim().yaw, 17.f);
    EXPECT_FLOAT_EQ(w.aim().pitch, -12.f) << "dragging up lowers the pitch";
    EXPECT_GT(w.camera().transform().forward().y, 0.f) << "and turns the view up";
    // 20 units are about 1.06°. If the excess of the earlier moves were stored, this small move
    // would be swallowed and the yaw would stay at 17.
    w.input().moveBy({-20, 0});
    w.step();
    EXPECT_LT(w.aim().yaw, 17.f) << "back from the limit turns at once";
    for (int i = 0; i < 10; ++i) {
        w.input().moveBy({-300, -400});
        w.step();
    }
    EXPECT_FLOAT_EQ(w.aim().yaw, -17.f);
    EXPECT_FLOAT_EQ(w.aim().pitch, 12.f);
    const engine::Vec3 e = w.camera().transform().eulerAngles();
    EXPECT_NEAR(e.x, 12.f, 1e-3f);
    // Euler angles are read back from 0 to 360, so a yaw of -17 appears as 343.
    EXPECT_NEAR(e.y, 343.f, 1e-3f);
}

TEST(Aiming, NoTurnInThePressFrameNorWithoutAPress) {
    test::RifleWorld w;
    w.input().moveBy({100, 0});  // the mouse moves with no button held
    w.step();
    EXPECT_FLOAT_EQ(w.aim().yaw, 0.f);
    w.press();
    // This drag falls in the press frame, one frame before the scope, and must be dropped rather
    // than kept for later.
    w.input().moveBy({100, 0});
    w.step();
    EXPECT_FLOAT_EQ(w.aim().yaw, 0.f) << "the scope is not on yet";
}

TEST(Aiming, APressOverAButtonDoesNotAim) {
    test::RifleWorld w;
    // The panel has to be active for its button to take the click.
    w.at("Canvas/GameOver").setActive(true);
    w.input().click("Canvas/GameOver/MenuButton");
    w.step();
    EXPECT_FALSE(CameraRotation::isShoot);
    EXPECT_EQ(w.gun().countnum, 0);
}

}  // namespace

namespace {

// "Release to fire" belongs to the scope: it shows while scoped, sits outside the lens's centre
// where a target would be, and goes with the scope at the release, while the bullet panel stays
// its 0.3 s.
TEST(Aiming, TheReleaseHintShowsWithTheScopeAwayFromTheCrosshairAndGoesAtTheShot) {
    test::RifleWorld w;
    const std::string hint = "Rifle/RifleHUD/ScopeOverlay/Lens/ReleaseHint";
    w.press();
    w.step(2);
    ASSERT_TRUE(w.at(hint).activeInHierarchy());
    EXPECT_EQ(w.at(hint).getComponent<engine::Text>()->text, "松开手指射击");
    const engine::Rect lens =
        engine::eventSystem().screenRect(w.at("Rifle/RifleHUD/ScopeOverlay/Lens"));
    const engine::Rect text = engine::eventSystem().screenRect(w.at(hint));
    // Screen y grows upwards here. With a lens from 100 to 500 the centre is 300, so the text must
    // start above 400 and end below 500.
    EXPECT_GT(text.min.y - lens.center().y, lens.size().y * 0.25f) << "well above the crosshair";
    EXPECT_LT(text.max.y, lens.max.y);
    w.input().release();
    w.step();
    EXPECT_FALSE(w.at(hint).activeInHierarchy()) << "gone at the release";
    EXPECT_TRUE(w.at("Rifle/RifleHUD/BulletPanel").activeSelf()) << "the panel keeps its 0.3 s";
}

}  // namespace
