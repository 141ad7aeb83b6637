/*
 * Tests how pointer events become touches, mouse buttons and axes. A press, move or release only
 * joins a queue; w.step() runs a frame that takes the queue in, and the checks after it read the
 * state of that frame. Button edges, movement and axes last one frame, while the held state and
 * the mouse position carry over to the next.
 */
#include <gtest/gtest.h>

#include "engine/content/Schema.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

struct InputTest : ::testing::Test {
    // Members initialise in the order they are declared, so the world exists before input() and
    // scriptedInput() are called.
    test::World w;
    Input& in = input();
    ScriptedInput& drive = scriptedInput();
};

TEST_F(InputTest, ATouchGoesThroughItsPhasesOneFrameEach) {
    drive.press({100.f, 200.f});
    EXPECT_EQ(in.touchCount(), 0) << "queued input waits for the next frame";
    EXPECT_FALSE(in.getMouseButtonDown(0));

    w.step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 0);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(0).position, Vec2(100.f, 200.f));
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_TRUE(in.getMouseButton(0));
    EXPECT_FALSE(in.getMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), Vec2(100.f, 200.f));

    w.step();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(in.getMouseButtonDown(0));
    EXPECT_TRUE(in.getMouseButton(0));

    // From (100, 200) the move by (12, -4) leads to (112, 196), while startPosition keeps the
    // point of the press.
    drive.moveBy({12.f, -4.f});
    w.step();
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(in.getTouch(0).deltaPosition, Vec2(12.f, -4.f));
    EXPECT_EQ(in.getTouch(0).position, Vec2(112.f, 196.f));
    EXPECT_EQ(in.getTouch(0).startPosition, Vec2(100.f, 200.f));

    drive.release();
    w.step();
    ASSERT_EQ(in.touchCount(), 1) << "a touch stays for the frame it ends in";
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in.getMouseButtonUp(0));
    EXPECT_FALSE(in.getMouseButton(0));

    w.step();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.getMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), Vec2(112.f, 196.f)) << "the mouse stays where it was lifted";
}

TEST_F(InputTest, PressAndReleaseInOneFrameGiveBothDownAndUp) {
    drive.press({5.f, 6.f});
    drive.release();
    // Both events fall into one frame, so the touch shows its last phase, Ended, and no frame
    // shows Began. The button edges are kept apart from the phase, which is why down and up both
    // read true while held reads false.
    w.step();
    EXPECT_TRUE(in.getMouseButtonDown(0));
    EXPECT_TRUE(in.getMouseButtonUp(0));
    EXPECT_FALSE(in.getMouseButton(0));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
    w.step();
    EXPECT_FALSE(in.getMouseButtonDown(0));
    EXPECT_FALSE(in.getMouseButtonUp(0));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, FingersKeepTheirIdsAndOnlyFingerZeroIsThePrimaryPointer) {
    drive.press({10.f, 10.f}, 0);
    w.step();
    drive.press({500.f, 300.f}, 3);
    // Moved in the same frame as its press, the finger still reports Began, but its position
    // already includes the move: 500 + 40 = 540.
    drive.moveBy({40.f, 0.f}, 3);
    w.step();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.getTouch(0).fingerId, 0) << "oldest touch first";
    EXPECT_EQ(in.getTouch(1).fingerId, 3);
    EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(in.getTouch(1).position, Vec2(540.f, 300.f));
    EXPECT_FALSE(in.getMouseButtonDown(0)) << "finger 3 is not the primary pointer";
    EXPECT_EQ(in.getAxis("Mouse X"), 0.f);
    EXPECT_EQ(in.mousePosition(), Vec2(10.f, 10.f));

    drive.release(0);
    w.step();
    EXPECT_TRUE(in.getMouseButtonUp(0));
    EXPECT_TRUE(in.fingerHeld(3));
    w.step();
    // The index into the touches is not the finger id: once finger 0 is gone, finger 3 moves up to
    // index 0, and index 1 is out of range.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.getTouch(0).fingerId, 3);
    EXPECT_THROW(in.getTouch(1), std::out_of_range);
    EXPECT_THROW(in.getTouch(-1), std::out_of_range);
}

TEST_F(InputTest, AxesAreThisFramesPointerMovementTimesTheSensitivity) {
    drive.press({0.f, 0.f});
    drive.moveBy({30.f, 10.f});
    drive.moveBy({20.f, -30.f});
    // Moves within a frame add up before scaling: 30 + 20 = 50 gives 5 on X, and 10 - 30 = -20
    // gives -2 on Y.
    w.step();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 5.f) << "50 pixels at the default 0.1";
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), -2.f);

    in.setAxisSensitivity(0.5f);
    drive.moveBy({-8.f, 4.f});
    w.step();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), -4.f);
    EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 2.f);

    w.step();
    EXPECT_EQ(in.getAxis("Mouse X"), 0.f) << "no movement this frame";

    // The mouse moves while no button is held: the axes follow, but there is no touch.
    drive.release();
    w.step();
    drive.moveBy({10.f, 0.f});
    w.step();
    EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 5.f);
    EXPECT_EQ(in.touchCount(), 0);
    // The position sums the unscaled moves from (0, 0): 50 - 8 + 10 = 52 on X and -20 + 4 = -16 on
    // Y.
    EXPECT_EQ(in.mousePosition(), Vec2(52.f, -16.f));
}

TEST_F(InputTest, UnknownAxisIsLoggedOnceAndReadsZero) {
    drive.press({0.f, 0.f});
    drive.moveBy({100.f, 100.f});
    w.step();
    EXPECT_EQ(in.getAxis("Horizontal"), 0.f);
    EXPECT_EQ(in.getAxis("Horizontal"), 0.f);
    EXPECT_EQ(w.errorCount(), 1);
    EXPECT_TRUE(w.logged("Input axis \"Horizontal\" is not set up"));
    EXPECT_EQ(in.getAxis("mouse x"), 0.f) << "names are exact";
    // The log is limited per name, so a differently spelled axis adds a second error, while the
    // repeated read of "Horizontal" above added none.
    EXPECT_EQ(w.errorCount(), 2);
}

TEST_F(InputTest, PressOfAHeldFingerAndReleaseOfALiftedOneAreIgnored) {
    drive.release();
    w.step();
    EXPECT_FALSE(in.getMouseButtonUp(0));
    drive.press({1.f, 1.f});
    w.step();
    // The second press is dropped whole: it gives no new down edge and does not move the touch to
    // (9, 9).
    drive.press({9.f, 9.f});
    w.step();
    EXPECT_FALSE(in.getMouseButtonDown(0));
    EXPECT_EQ(in.getTouch(0).position, Vec2(1.f, 1.f));
    EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, EventsQueuedDuringAFrameTakeEffectAtTheNextOne) {
    // A component pressing in its update sees nothing until the next frame starts.
    struct Presser : Component {
        std::vector<bool> seen;
        void update() override {
            seen.push_back(input().getMouseButtonDown(0));
            if (seen.size() == 1) scriptedInput().press({1.f, 2.f});
        }
    };
    registerComponent<Presser>(w.rt().registry(), "Presser");
    auto& p = w.add<Presser>(w.create("P"));
    w.step(3);
    // The first update reads false and queues the press, the second sees the button go down, and
    // the third reads false again because the edge has passed.
    EXPECT_EQ(p.seen, (std::vector<bool>{false, true, false}));
}

}  // namespace
