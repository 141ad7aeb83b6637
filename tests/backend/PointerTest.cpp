/*
 * Feeds window mouse and finger events to a PointerInput and checks what the Input service reports
 * once the world has stepped. Mouse positions arrive in window units and finger positions as
 * fractions of the window, both with y down; Input answers in screen pixels with y up. Events sent
 * between two steps are seen together after the next one, so the order of calls and steps matters.
 */
#include <gtest/gtest.h>

#include "engine/backend/detail/PointerInput.h"
#include "engine/input/Input.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

/// A window half the size of the game's screen, so window units are two screen pixels.
struct PointerTest : ::testing::Test {
    test::World w;
    Input& input = *w.rt().service<Input>();
    PointerInput pointer{input};
    PointerTest() { pointer.setSizes({640.f, 360.f}, {1280.f, 720.f}); }
};

TEST_F(PointerTest, TheMouseIsFingerZeroInScreenPixelsFromTheBottomLeft) {
    pointer.mouseMoved({300.f, 100.f});
    w.step();
    EXPECT_FALSE(input.pointerPosition(0)) << "where the mouse is counts from its first press";
    EXPECT_EQ(input.getAxis("Mouse X"), 0.f);

    pointer.mouseButton(true, {100.f, 50.f});
    w.step();
    EXPECT_TRUE(input.getMouseButtonDown(0));
    // With two pixels to a window unit, x is 100 * 2 = 200 and y is 720 - 50 * 2 = 620.
    EXPECT_EQ(input.mousePosition(), Vec2(200.f, 620.f));

    pointer.mouseMoved({110.f, 55.f});
    w.step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.getTouch(0).deltaPosition, Vec2(20.f, -10.f));
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 20.f * input.axisSensitivity());

    pointer.mouseButton(false, {120.f, 60.f});
    w.step();
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_EQ(input.mousePosition(), Vec2(240.f, 600.f)) << "lifted where it was let go";

    pointer.mouseMoved({130.f, 60.f});
    w.step();
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.mousePosition(), Vec2(260.f, 600.f)) << "followed while up";
}

TEST_F(PointerTest, TouchesTakeTheLowestFreeFingerIdAndTheMouseWaitsForFingerZero) {
    pointer.fingerDown(501, {0.5f, 0.5f});
    pointer.fingerDown(502, {0.25f, 0.75f});
    w.step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.getTouch(0).fingerId, 0);
    EXPECT_EQ(input.getTouch(0).position, Vec2(640.f, 360.f));
    EXPECT_EQ(input.getTouch(1).fingerId, 1);
    EXPECT_EQ(input.getTouch(1).position, Vec2(320.f, 180.f));

    // Three events fall in one step. The lifted finger 0 is still listed during it, so index 1
    // remains the second finger, which rose from y 180 to 360.
    pointer.mouseButton(true, {10.f, 10.f});
    pointer.fingerMoved(502, {0.25f, 0.5f});
    pointer.fingerUp(501, {0.5f, 0.5f});
    w.step();
    EXPECT_FALSE(input.getMouseButtonDown(0)) << "finger 0 was a touch";
    EXPECT_TRUE(input.fingerWentUp(0));
    EXPECT_EQ(input.getTouch(1).deltaPosition, Vec2(0.f, 180.f));

    pointer.fingerDown(503, {0.f, 0.f});
    w.step();
    EXPECT_TRUE(input.fingerWentDown(0)) << "the freed id is taken again";
    EXPECT_EQ(input.pointerPosition(0), Vec2(0.f, 720.f));
}

}  // namespace
