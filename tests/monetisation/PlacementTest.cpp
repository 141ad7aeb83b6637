/*
 * Checks at which moments of a level the game asks its host for interstitial ("ADShowChaPing") and
 * native ("ADShowNative") ads. The tests set the static state that the game's components read,
 * such as the ammunition count or the killed flag, step the world until the panels react, and
 * count the calls that reached the host. The static `ad` members of bulletcounter and
 * enemeymoniter are part of that state: 1 means the level's interstitial is still due, 0 that it
 * has been spent, and a retry sets them back to 1.
 */
#include <gtest/gtest.h>

#include "game/flow/bulletcounter.h"
#include "game/flow/enemeymoniter.h"
#include "game/monetisation/AdEmpty.h"
#include "game/targets/innocent.h"
#include "tests/monetisation/AdWorld.h"

namespace {

/// Level 2 (one guard) entered by a player who has seen the chest offer, briefing tapped away.
struct Placement : ::testing::Test {
    test::AdWorld w;
    explicit Placement(const std::string& platform = "") : w(platform) {}
    void enter(int level = 2) {
        w.rt().store().setInt("HasBeenShowChestPanel", 1);
        w.enter(level);
        w.tap();
    }
    /// Kills the level's last enemy as a shot would.
    void killTheGuard() {
        w.at("Guard").setActive(false);
        enemeymoniter::iskilled = true;
    }
    bool over() { return w.shown("Canvas/GameOver"); }
};

TEST_F(Placement, ALossByAmmunitionAsksForTwoInterstitialsAsTheGameOverPanelOpens) {
    enter();
    bulletcounter::ammoAmount = 0;
    while (!over()) w.step();
    EXPECT_EQ(w.count("ADShowChaPing"), 2) << "GameOver's and the level's loss interstitial";
    w.advance(4);
    EXPECT_EQ(w.count("ADShowChaPing"), 2);
    // The loss interstitial is once per level; the game-over screen asks each time it opens.
    auto& counter = *w.at("Level").getComponent<bulletcounter>();
    counter.LevelFailAds();
    EXPECT_EQ(w.count("ADShowChaPing"), 2);
    // The panel is already open, so it has to close before it can open again; that one opening
    // takes the count from 2 to 3.
    w.at("Canvas/GameOver").setActive(false);
    w.at("Canvas/GameOver").setActive(true);
    EXPECT_EQ(w.count("ADShowChaPing"), 3);
    EXPECT_TRUE(w.logged("游戏结束"));
}

TEST_F(Placement, ALossByAnInnocentAsksForOneInterstitial) {
    enter(4);
    innocent::isinnokill = true;
    while (!over()) w.step();
    EXPECT_EQ(w.count("ADShowChaPing"), 1);
    EXPECT_EQ(bulletcounter::ad, 1) << "the level's loss interstitial is still due";
}

TEST_F(Placement, TheWinAsksInTheFrameOfTheWinAndHidesThePausePanel) {
    enter();
    killTheGuard();
    w.step();
    EXPECT_EQ(w.count("ADShowChaPing"), 1) << "at once, 2 s before the win panel";
    EXPECT_FALSE(w.shown("Canvas/PausePanel"));
    EXPECT_FALSE(w.shown("Canvas/Win"));
    // Just over the 2 s delay of the win panel.
    w.advance(2.1);
    EXPECT_TRUE(w.shown("Canvas/Win"));
    EXPECT_EQ(w.count("ADShowChaPing"), 1) << "the second request at the win panel finds it done";
}

TEST_F(Placement, RetryReArmsBothInterstitialsAndEveryButtonAsksForANativeAdFirst) {
    enter();
    killTheGuard();
    w.advance(2.1);
    EXPECT_EQ(enemeymoniter::ad, 0);
    // Native ads may have been asked for on the way here, so the tests compare against a count
    // taken just before the action.
    const int natives = w.count("ADShowNative");
    w.at("Level").getComponent<bulletcounter>()->retry();
    EXPECT_EQ(w.count("ADShowNative"), natives + 1);
    w.step(2);
    w.tap();
    EXPECT_EQ(enemeymoniter::ad, 1);
    EXPECT_EQ(bulletcounter::ad, 1);
    // The first win made one request; this one brings the total to 2 only because the retry set
    // the flag again.
    killTheGuard();
    w.step();
    EXPECT_EQ(w.count("ADShowChaPing"), 2) << "the retried level's win asks again";
    bulletcounter::ammoAmount = 0;
    for (const char* button : {"nextlevel", "BackToMain"}) {
        const int before = w.count("ADShowNative");
        // Looked up anew in each round, because the button pressed in the round before has changed
        // the scene and the old component went with it.
        auto* counter = w.rt().findObjectOfType<bulletcounter>();
        ASSERT_NE(counter, nullptr);
        counter->type().methods.find(button)->second(*counter);
        EXPECT_EQ(w.count("ADShowNative"), before + 1) << button;
        w.step(2);
        w.tap();
    }
}

TEST_F(Placement, TheMenusStartButtonAsksForANativeAdBeforeTheLevelLoads) {
    w.enter(1);
    w.click("Canvas/StartButton");
    const auto calls = w.hostCalls();
    ASSERT_FALSE(calls.empty());
    // Read right after the click, before waiting for scene 2, so the request is known to precede
    // the load.
    EXPECT_EQ(calls.back(), "ADShowNative");
    EXPECT_TRUE(w.shown("Canvas/Loading"));
    EXPECT_TRUE(w.waitForScene(2));
}

struct OnOppo : Placement {
    OnOppo() : Placement("OPPO") {}
};

TEST_F(OnOppo, EveryInterstitialReachesTheHostAsANativeAd) {
    enter();
    ASSERT_EQ(AdEmpty::CurrentPlatform(), AdEmpty::platformName::OPPO);
    const int natives = w.count("ADShowNative");
    killTheGuard();
    w.advance(2.1);
    w.at("Canvas/GameOver").setActive(true);
    // Set by hand so that LevelFailAds has an interstitial to spend, whatever the win left behind.
    bulletcounter::ad = 1;
    w.at("Level").getComponent<bulletcounter>()->LevelFailAds();
    EXPECT_EQ(w.count("ADShowChaPing"), 0);
    EXPECT_EQ(w.count("ADShowNative"), natives + 3) << "win, game-over screen, loss";
}

}  // namespace
