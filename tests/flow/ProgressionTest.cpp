/*
 * Checks how the campaign moves between scenes and what it stores on the way. Scene 0 is the boot
 * scene, 1 the menu and 2 to 26 the levels. Two tests take the index rules on their own; the
 * others drive a whole FlowWorld by clicking the menu's start button or calling bulletcounter on
 * the Level object, then step frames until the expected scene is active. The level key in the
 * store is the progress they watch.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Application.h"
#include "game/campaign/Progression.h"
#include "game/flow/bulletcounter.h"
#include "tests/flow/FlowWorld.h"

namespace {

// 26 is the last level, so it goes back to 2, as does anything above it.
TEST(ProgressionRules, NextLevelWrapsFromTheLastToTheFirst) {
    const std::pair<int, int> cases[] = {{2, 3}, {3, 4}, {25, 26}, {26, 2}, {27, 2}, {40, 2}};
    for (auto [current, next] : cases) EXPECT_EQ(nextLevelAfter(current), next) << current;
}

TEST(ProgressionRules, StartButtonReplacesOnlyValuesOutsideTheLevels) {
    const std::pair<int, int> cases[] = {{2, 2},  {14, 14}, {26, 26}, {27, 2},
                                         {99, 2}, {0, 2},   {1, 2},   {-1, 2}};
    for (auto [stored, start] : cases) EXPECT_EQ(levelToStart(stored), start) << stored;
}

struct Progression : ::testing::Test {
    test::FlowWorld w;
    // -1 stands for a missing key, as no level has that index.
    int stored() { return w.rt().store().getInt("level", -1); }
};

TEST_F(Progression, BootForwardsToTheMenuAndFirstRunStartsTheFirstLevel) {
    w.enter(0);
    ASSERT_TRUE(w.waitForScene(1));
    w.click("Canvas/StartButton");
    EXPECT_TRUE(w.at("Canvas/Loading").activeSelf())
        << "the overlay shows until the level replaces the menu";
    ASSERT_TRUE(w.waitForScene(2));
    EXPECT_EQ(stored(), -1) << "entering a level from the menu stores nothing";
}

TEST_F(Progression, StoredValueOutsideTheLevelsStartsTheFirstAndStays) {
    // One value just past the last level, and the indices of the boot scene and the menu, which
    // must not be started as levels.
    for (int value : {27, 0, 1}) {
        w.rt().store().setInt("level", value);
        w.enter(1);
        w.click("Canvas/StartButton");
        EXPECT_TRUE(w.waitForScene(2)) << value;
        EXPECT_EQ(stored(), value);
    }
}

TEST_F(Progression, FrameRateIsSetWhenTheMenuLoads) {
    w.enter(1);
    EXPECT_EQ(engine::app().targetFrameRate(), 120);
    EXPECT_EQ(engine::app().vSyncCount(), -1);
    const auto& logs = w.logs();
    const auto line = std::find_if(logs.begin(), logs.end(), [](const test::LogLine& l) {
        return l.text == "强制设置帧率为120";
    });
    // Must stop the test on failure, because the next line dereferences the iterator.
    ASSERT_NE(line, logs.end());
    EXPECT_EQ(line->level, engine::LogLevel::Error) << "the level the game has always written";
}

TEST_F(Progression, NextLevelStoresAndLoadsTheNextOne) {
    w.enter(2);
    w.at("Level").getComponent<bulletcounter>()->nextlevel();
    // Checked before any frame is stepped: the new level is stored within nextlevel itself, ahead
    // of the scene change.
    EXPECT_EQ(stored(), 3);
    ASSERT_TRUE(w.waitForScene(3));
}

TEST_F(Progression, ALevelNotYetInTheBuildIsStoredButTheFirstLevelIsPlayed) {
    // A build that holds only the first levels of the campaign.
    auto list = w.rt().scenes().buildList();
    // Leaves indices 0 to 4, so last is 4. Finishing it stores 5, a valid level by the rule but
    // without a scene here, and level 2 is loaded in its place.
    list.resize(5);
    w.rt().scenes().setBuildList(list);
    const int last = int(w.rt().scenes().buildList().size()) - 1;
    w.enter(last);
    w.at("Level").getComponent<bulletcounter>()->nextlevel();
    EXPECT_EQ(stored(), last + 1) << "progress follows the campaign's rule";
    ASSERT_TRUE(w.waitForScene(2));
    w.enter(1);
    w.click("Canvas/StartButton");
    EXPECT_TRUE(w.waitForScene(2)) << "the menu never gets stuck on a missing level";
    EXPECT_EQ(stored(), last + 1);
}

TEST_F(Progression, RetryReloadsTheLevelAndBackToMainPassesThroughBootLeavingTheStoredLevel) {
    w.rt().store().setInt("level", 3);
    w.enter(2);
    // The active index is 2 before and after the retry, so it cannot show a reload. This reference
    // turns false once the old object is destroyed.
    engine::Ref<engine::GameObject> before(w.at("Level"));
    w.at("Level").getComponent<bulletcounter>()->retry();
    w.step();
    EXPECT_EQ(w.rt().scenes().activeIndex(), 2);
    EXPECT_FALSE(before) << "the level was built anew";
    // Looked up again because the reload destroyed the earlier Level object along with its
    // components.
    w.at("Level").getComponent<bulletcounter>()->BackToMain();
    w.step();
    EXPECT_EQ(w.rt().scenes().activeIndex(), 0);
    ASSERT_TRUE(w.waitForScene(1));
    // Level 2 was being played while 3 was stored, so this shows that neither way out writes the
    // current level.
    EXPECT_EQ(stored(), 3);
    w.click("Canvas/StartButton");
    EXPECT_TRUE(w.waitForScene(3)) << "the start button enters the level stored last";
}

}  // namespace
