/*
 * Plays the pause overlay through its buttons and checks what each way out leaves behind: time
 * scale, overlay, native ads, stored level and active scene. Every test enters a level through the
 * fixture, then clicks pause and one or more of the window's buttons. Ad counts run on through a
 * test, so a second expected count includes the first.
 */
#include <gtest/gtest.h>

#include "game/monetisation/AdEmpty.h"
#include "tests/monetisation/AdWorld.h"

namespace {

constexpr const char* kPause = "Canvas/PausePanel/PauseButton";
constexpr const char* kOverlay = "Canvas/PausePanel/Overlay";
constexpr const char* kWindow = "Canvas/PausePanel/Overlay/Window/";

/// A level entered by a player who has seen the chest offer already, its briefing tapped away.
struct PauseTest : ::testing::Test {
    test::AdWorld w;
    void enter(int level) {
        // Set before the level is entered, so the offer already counts as seen when the level
        // starts.
        w.rt().store().setInt("HasBeenShowChestPanel", 1);
        w.enter(level);
        w.tap();
    }
};

TEST_F(PauseTest, PauseFreezesTheGameAndContinueResumesAtExactlyOneEachWithANativeAd) {
    enter(2);
    EXPECT_FALSE(w.shown(kOverlay));
    // Neither 0 nor 1, so the later check for 1 proves that continuing sets full speed and does
    // not put back the scale from before the pause.
    engine::time().setTimeScale(0.4f);
    w.click(kPause);
    EXPECT_FLOAT_EQ(w.timeScale(), 0.f);
    EXPECT_TRUE(w.shown(kOverlay));
    EXPECT_EQ(w.count("ADShowNative"), 1);
    const double t = engine::time().time();
    w.advance(1.0);
    EXPECT_DOUBLE_EQ(engine::time().time(), t) << "game time stands still";
    w.click(std::string(kWindow) + "ContinueButton");
    EXPECT_FLOAT_EQ(w.timeScale(), 1.f);
    EXPECT_FALSE(w.shown(kOverlay));
    EXPECT_EQ(w.count("ADShowNative"), 2) << "no throttling between the two";
}

TEST_F(PauseTest, BackToTheMenuWhilePausedUnfreezesAndKeepsTheStoredLevel) {
    // Differs from the level entered, 4, so a return that stored the current level would show.
    w.rt().store().setInt("level", 7);
    enter(4);
    w.click(kPause);
    w.click(std::string(kWindow) + "MenuButton");
    EXPECT_FLOAT_EQ(w.timeScale(), 1.f);
    EXPECT_EQ(w.count("ADShowNative"), 2) << "the pause's and the return's";
    EXPECT_TRUE(w.waitForScene(0));
    EXPECT_TRUE(w.waitForScene(1));
    EXPECT_EQ(w.rt().store().getInt("level", 0), 7);
}

TEST_F(PauseTest, SkipStoresAndLoadsTheNextLevelOnAGrantedVideo) {
    // Level 26 wraps to 2, as scene 1 is the menu. The cases share one store, and each expects a
    // value other than the one left before it (2, then 26, then 3), so a skip that stored nothing
    // would fail.
    const std::pair<int, int> cases[] = {{26, 2}, {25, 26}, {2, 3}};
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(from);
        enter(from);
        // Advertising off on the device: the facade grants the reward at once, no dialog.
        AdEmpty::Instance->AdTag = false;
        w.click(kPause);
        w.click(std::string(kWindow) + "SkipButton");
        EXPECT_EQ(w.rt().store().getInt("level", 0), to);
        EXPECT_TRUE(w.waitForScene(to));
        EXPECT_TRUE(w.shown("Canvas/Briefing")) << "the next level opens with its briefing";
        AdEmpty::Instance->AdTag = true;
    }
}

TEST_F(PauseTest, ARefusedOrFailedSkipVideoKeepsTheLevel) {
    // Neither 5, the level played, nor 6, the next, so a skip that wrote either would show at the
    // end.
    w.rt().store().setInt("level", 9);
    enter(5);
    w.click(std::string(kPause));
    w.click(std::string(kWindow) + "SkipButton");
    AdEmpty& facade = *AdEmpty::Instance.get();
    ASSERT_NE(facade.RewardDialog(), nullptr);
    ASSERT_TRUE(facade.RewardDialog()->activeSelf()) << "the offer asks first";
    facade.Btn_No();
    w.step(3);
    EXPECT_EQ(w.rt().scenes().activeIndex(), 5);
    // Yes with no host to show the video: the request fails, the game resumes, the level stays.
    w.click(std::string(kWindow) + "SkipButton");
    facade.Btn_Yes();
    w.step(3);
    EXPECT_EQ(w.rt().scenes().activeIndex(), 5);
    EXPECT_EQ(w.rt().store().getInt("level", 0), 9);
    EXPECT_FLOAT_EQ(w.timeScale(), 1.f) << "a failed video resumes play";
    EXPECT_TRUE(w.shown(kOverlay)) << "the overlay stays up over the resumed game";
}

}  // namespace
