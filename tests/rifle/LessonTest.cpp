/*
 * Plays the first-shot lesson by way of the menu, the level map and a direct start. While the hand
 * and text show, a press must be held for 0.15 s to fire, and the first shot ends the lesson. The
 * store key FirstShotLessonShown and the static Gun::minimumHold outlive a scene, so the tests
 * look at what becomes of them.
 */
#include <gtest/gtest.h>

#include "game/flow/bulletcounter.h"
#include "game/rifle/FirstShotLesson.h"
#include "game/rifle/Gun.h"
#include "tests/flow/FlowWorld.h"

namespace {

struct Lesson : ::testing::Test {
    test::FlowWorld w;
    Lesson() { w.rt().store().setInt("HasBeenShowChestPanel", 1); }
    /// Enters level 2 with the menu's start button and takes the briefing away.
    void startFromMenu() {
        w.enter(1);
        w.click("Canvas/StartButton");
        ASSERT_TRUE(w.waitForScene(2));
        w.step();
        w.tap();
    }
    /// Whether the hand shows at some frame of the next `seconds`.
    bool handShows(double seconds) {
        bool seen = false;
        // 120 frames make a second at the world's default dt. The loop does not stop at the first
        // sighting, so the full time passes either way.
        for (int i = 0; i < int(seconds * 120); ++i) {
            w.step();
            seen = seen || w.at("Lesson/Hand").activeSelf();
        }
        return seen;
    }
    /// A press in the middle of the screen held for `seconds`, then a wait for the shot.
    void press(double seconds) {
        engine::scriptedInput().press({640, 300});
        w.advance(seconds);
        engine::scriptedInput().release();
        w.step(2);
    }
    int shots() { return bulletcounter::ammoGiven - bulletcounter::ammoAmount; }
};

TEST_F(Lesson, FromTheStartButtonItHoldsAQuickTapAndEndsWithTheFirstShot) {
    startFromMenu();
    EXPECT_TRUE(handShows(1.0));
    EXPECT_TRUE(w.at("Lesson/Text").activeSelf());
    press(0.05);
    EXPECT_EQ(shots(), 0) << "a tap under 0.15 s does not fire";
    EXPECT_FALSE(CameraRotation::isShoot);
    EXPECT_FALSE(w.at("Rifle").getComponent<Gun>()->isreleased);
    EXPECT_TRUE(handShows(0.5)) << "the lesson waits on";
    press(0.3);
    EXPECT_EQ(shots(), 1);
    w.step();
    EXPECT_EQ(w.rt().store().getInt("FirstShotLessonShown", 0), 1);
    EXPECT_FALSE(handShows(1.0));
    EXPECT_FALSE(w.at("Lesson/Text").activeSelf());
    EXPECT_EQ(Gun::minimumHold, 0.0) << "once done, the rules' firing again";
}

TEST_F(Lesson, ShowsOncePerStore) {
    w.rt().store().setInt("FirstShotLessonShown", 1);
    startFromMenu();
    EXPECT_FALSE(handShows(1.5));
    w.advance(1.0);  // the rifle is ready
    press(0.02);
    EXPECT_EQ(shots(), 1) << "a quick tap fires by the rules";
}

TEST_F(Lesson, NeverOnADirectStartNorOnOtherLevelsFromTheMap) {
    w.enter(2);
    w.tap();
    EXPECT_FALSE(handShows(1.5));
    press(0.02);
    EXPECT_EQ(shots(), 1);
    // The world and store are the same as above: the direct start showed no lesson and left its
    // key unset, so it can still show here.
    w.enter(1);
    w.click("Canvas/LevelMapButton");
    w.click("Canvas/LevelMap/Panel/Viewport/Content/Level02");
    ASSERT_TRUE(w.waitForScene(2));
    w.step();
    w.tap();
    EXPECT_TRUE(handShows(1.0)) << "the map enters the first level as the start button does";
    // No shot has been fired since the hand showed, so the reset of the static minimumHold must
    // come from leaving the scene.
    w.enter(3);
    EXPECT_EQ(Gun::minimumHold, 0.0) << "leaving the lesson leaves the rules' firing";
}

}  // namespace
