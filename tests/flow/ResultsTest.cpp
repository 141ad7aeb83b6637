/*
 * Checks the result of a level from the win to the level map. A win is turned into stars by
 * comparing the bullets used with the level's par, and the best result is kept in the store under
 * keys that carry the scene index. The win panel and the map's cells then show it. The tests also
 * cover which cells are open, how the map scrolls and whether each level file states a par. Scene
 * indices run from 2 to 26, while the numbers shown to the player run from 1 to 25.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelMap.h"
#include "game/flow/LevelRecords.h"
#include "game/flow/LevelResult.h"
#include "tests/monetisation/AdWorld.h"

namespace {

TEST(LevelRecordRules, KeysNumbersAndStars) {
    EXPECT_EQ(levelKey(kStarsPrefix, 2), "Stars_02");
    EXPECT_EQ(levelKey(kBestBulletsPrefix, 26), "BestBullets_26");
    EXPECT_EQ(levelKey(kReachedPrefix, 9), "Reached_09");
    EXPECT_EQ(levelNumberText(2), "第 1 关");
    EXPECT_EQ(levelNumberText(26), "第 25 关");
    struct Case {
        int bullets, par, stars;
    };
    // Up to par gives three stars, up to two bullets over gives two, and anything more gives one:
    // with par 3, 5 bullets still earn two stars and 6 earn one.
    const Case cases[] = {{1, 1, 3}, {3, 3, 3}, {2, 3, 3}, {4, 3, 2},
                          {5, 3, 2}, {6, 3, 1}, {8, 1, 1}, {0, 1, 3}};
    for (auto c : cases)
        EXPECT_EQ(starsFor(c.bullets, c.par), c.stars) << c.bullets << "/" << c.par;
}

struct Results : ::testing::Test {
    test::AdWorld w;
    // Stored before a test loads its first scene, so the game finds the key already set.
    Results() { w.rt().store().setInt("HasBeenShowChestPanel", 1); }
    int stored(const std::string& key) { return w.rt().store().getInt(key, -1); }
    // The object must carry a Text; the pointer is not checked.
    std::string text(const std::string& path) {
        return w.at(path).getComponent<engine::Text>()->text;
    }
    engine::Color colour(const std::string& path) {
        return w.at(path).getComponent<engine::Image>()->color;
    }
    /// Plays level 2 with its winning script (one shot) until the win panel shows.
    void winLevelTwo() {
        std::string error;
        const std::filesystem::path script =
            std::filesystem::path(LONGSHOT_SOURCE_DIR) / "tests/levels/level02.input";
        ASSERT_TRUE(engine::scriptedInput().load(script, error)) << error;
        w.enter(2);
        // Gives up after 960 steps, so a script that no longer wins fails at the next line instead
        // of looping for ever.
        for (int i = 0; i < 120 * 8 && !w.at("Canvas/Win").activeSelf(); ++i) w.step();
        ASSERT_TRUE(w.at("Canvas/Win").activeSelf());
    }
    // The reference is good only while this menu scene stays loaded; entering a level ends it.
    LevelMap& openMap() {
        w.enter(1);
        w.click("Canvas/LevelMapButton");
        return *w.at("Canvas/LevelMap").getComponent<LevelMap>();
    }
};

TEST_F(Results, EveryPanelOfTheLevelSaysWhichLevelItIs) {
    // Scene index 7 is the sixth level, hence the 6 in the expected text.
    w.enter(7);
    // The result panels write it as they first show.
    w.at("Canvas/Win").setActive(true);
    // Both panels are switched on by hand, so the test needs neither a win nor a loss.
    w.at("Canvas/GameOver").setActive(true);
    for (const char* path : {"Canvas/HUD/LevelText", "Canvas/Briefing/LevelText",
                             "Canvas/Win/LevelText", "Canvas/GameOver/LevelText"})
        EXPECT_EQ(text(path), "第 6 关") << path;
}

TEST_F(Results, AWinWithinParStoresThreeStarsTheWinPanelShowsThemAndTheMapToo) {
    winLevelTwo();
    EXPECT_EQ(stored("Stars_02"), 3);
    EXPECT_EQ(stored("BestBullets_02"), 1);
    EXPECT_EQ(stored("Reached_02"), 1);
    for (const char* star :
         {"Canvas/Win/Stars/Star1", "Canvas/Win/Stars/Star2", "Canvas/Win/Stars/Star3"})
        EXPECT_EQ(colour(star), LevelResult::kEarned) << star;
    // Built with the same function the panel is expected to use, so a change of wording there does
    // not break this test.
    EXPECT_EQ(text("Canvas/Win/Best"), LevelResult::bestText(1, 1));
    for (const char* button :
         {"Canvas/Win/NextButton", "Canvas/Win/RetryButton", "Canvas/Win/MenuButton"})
        EXPECT_NE(w.at(button).getComponent<engine::Button>(), nullptr) << button;

    // Opening the map leaves the level, so the stars checked from here on have to come from the
    // store.
    LevelMap& map = openMap();
    engine::GameObject* cell = map.cellOf(2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->transform().find("Number")->gameObject().getComponent<engine::Text>()->text,
              "第 1 关");
    for (const char* star : {"Star1", "Star2", "Star3"})
        EXPECT_EQ(cell->transform().find(star)->gameObject().getComponent<engine::Image>()->color,
                  LevelResult::kEarned);
    // Level 3 was not won; its dark star shows that the map does not simply light them all.
    EXPECT_EQ(
        map.cellOf(3)->transform().find("Star1")->gameObject().getComponent<engine::Image>()->color,
        LevelResult::kNotEarned);
}

TEST_F(Results, TheBestResultStaysWhateverComesAfter) {
    w.enter(5);
    struct Win {
        int bullets, stars, storedStars, storedBest;
    };
    // Level 5's par is 1 bullet.
    const Win wins[] = {{4, 1, 1, 4}, {3, 2, 2, 3}, {6, 1, 2, 3}, {1, 3, 3, 1}, {2, 2, 3, 1}};
    for (auto win : wins) {
        EXPECT_EQ(recordWin(5, win.bullets, 1), win.stars) << win.bullets;
        EXPECT_EQ(storedStars(5), win.storedStars) << win.bullets;
        EXPECT_EQ(bestBullets(5), win.storedBest) << win.bullets;
    }
}

TEST_F(Results, ALockedLevelDoesNothingAndAReachedOneEntersLikeTheStartButton) {
    // Opens level 5 without playing it, while level 4 before it stays locked: one reached level
    // does not open those below it.
    w.rt().store().setInt("Reached_05", 1);
    LevelMap& map = openMap();
    ASSERT_TRUE(w.shown("Canvas/LevelMap/Panel"));
    EXPECT_FALSE(map.cellOf(4)->getComponent<engine::Button>()->interactable);
    EXPECT_TRUE(map.cellOf(4)->transform().find("Lock")->gameObject().activeSelf());
    // Taken after the menu has loaded, so calls made up to here are not blamed on the click.
    const int before = w.count("ADShowNative");
    w.click("Canvas/LevelMap/Panel/Viewport/Content/Level04");
    // Extra frames, so that a scene change started by mistake has time to show.
    w.step(5);
    EXPECT_EQ(w.rt().scenes().activeIndex(), 1) << "a locked level is not entered";
    EXPECT_EQ(w.count("ADShowNative"), before) << "nor is an advertisement asked for";
    EXPECT_FALSE(w.shown("Canvas/Loading"));

    w.click("Canvas/LevelMap/Panel/Viewport/Content/Level05");
    EXPECT_EQ(w.hostCalls().back(), "ADShowNative");
    EXPECT_TRUE(w.shown("Canvas/Loading"));
    ASSERT_TRUE(w.waitForScene(5));
    EXPECT_EQ(stored("level"), -1) << "entering from the map stores no progress";
}

TEST_F(Results, TheStoredLevelAndTheFirstAreOpenAndEveryLevelLoadedStaysOpen) {
    w.rt().store().setInt("level", 12);
    w.enter(20);  // loaded as a level once, e.g. through a skip
    LevelMap& map = openMap();
    for (int index = 2; index <= 26; ++index) {
        // First, stored and once loaded, in that order. The levels between them stay locked, so a
        // stored 12 does not open 3 to 11.
        const bool open = index == 2 || index == 12 || index == 20;
        EXPECT_EQ(map.cellOf(index)->getComponent<engine::Button>()->interactable, open) << index;
    }
    w.click("Canvas/LevelMap/Panel/CloseButton");
    EXPECT_FALSE(w.shown("Canvas/LevelMap/Panel"));
}

TEST_F(Results, TheMapScrollsToItsLastRowAndTapsOnlyWhatItShows) {
    openMap();
    auto& content =
        *w.at("Canvas/LevelMap/Panel/Viewport/Content").getComponent<engine::RectTransform>();
    const auto onCell =
        engine::eventSystem().clickPoint("Canvas/LevelMap/Panel/Viewport/Content/Level09");
    ASSERT_TRUE(onCell.has_value());
    // The press lands on a level's button on purpose: after the drag, its release must not count
    // as a click on that level.
    engine::scriptedInput().press(*onCell);
    w.step();
    // 20 frames of 40 units each make a drag of 800 upwards, in steps the scroll view can follow.
    for (int i = 0; i < 20; ++i) {
        engine::scriptedInput().moveBy({0.f, 40.f});
        w.step();
    }
    engine::scriptedInput().release();
    w.step();
    EXPECT_GT(content.anchoredPosition.y, 100.f) << "dragged up, the rows move up";
    const auto last =
        engine::eventSystem().screenRect(w.at("Canvas/LevelMap/Panel/Viewport/Content/Level26"));
    const auto view = engine::eventSystem().screenRect(w.at("Canvas/LevelMap/Panel/Viewport"));
    // y grows upwards, so the row is in view once its lower edge is not below the viewport's; half
    // a unit is allowed for rounding.
    EXPECT_GE(last.min.y, view.min.y - 0.5f) << "the last row comes into view";
    EXPECT_EQ(w.rt().scenes().activeIndex(), 1);
    // The first row is now above the viewport, under the title: a tap there enters nothing.
    const auto first =
        engine::eventSystem().screenRect(w.at("Canvas/LevelMap/Panel/Viewport/Content/Level02"));
    // The tap below proves nothing unless the whole cell lies above the visible area.
    ASSERT_GT(first.min.y, view.max.y);
    // The centre of the hidden cell, where its button would take the tap if the viewport did not
    // cut it off.
    engine::scriptedInput().press((first.min + first.max) * 0.5f);
    w.step();
    engine::scriptedInput().release();
    w.step(3);
    EXPECT_EQ(w.rt().scenes().activeIndex(), 1);
}

TEST(LevelContent, EveryLevelAuthorsItsOwnPar) {
    for (int index = 2; index <= 26; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "scenes/level%02d.json", index);
        std::ifstream in(test::World::contentDir() / name);
        // A missing or broken file makes parse throw, which fails the test.
        const auto scene = nlohmann::json::parse(in);
        bool found = false;
        for (const auto& o : scene["objects"])
            if (o.contains("override") && o["override"].contains("Level#LevelResult"))
                found = o["override"]["Level#LevelResult"].value("par", 0) > 0;
        EXPECT_TRUE(found) << name;
    }
}

}  // namespace
