/*
 * Checks how a level ends: by a win after the last counted kill, or by a loss when bullets run out
 * or an innocent is hit. The fixture opens the level, dismisses the briefing so that game time
 * runs, and puts one tagged enemy in place. Tests then set the static counters and flags directly,
 * step the world and measure in game time how long a panel takes to show. Later tests do the same
 * for the escape line and the rescue, with objects they build themselves.
 */
#include <gtest/gtest.h>

#include "game/flow/bulletcounter.h"
#include "game/flow/enemeymoniter.h"
#include "game/targets/innocent.h"
#include "tests/flow/FlowWorld.h"

namespace {

/// Level 2 with its briefing dismissed and one stand-in enemy.
struct Outcome : ::testing::Test {
    test::FlowWorld w;
    engine::GameObject* enemy = nullptr;
    Outcome() {
        w.enter(2);
        w.tap();
        w.at("Guard").setActive(false);  // a stand-in takes the level's own guard's place
        enemy = &w.create("Enemy");
        enemy->setTag("Enemey");
        // This frame lets the level take in the swap of enemies, so that each test starts with one
        // enemy left.
        w.step();
    }
    bool shown(const std::string& path) { return w.at(path).activeSelf(); }
    std::string text(const std::string& path) {
        return w.at(path).getComponent<engine::Text>()->text;
    }
    /// What a kill does: the enemy's object goes and the kill is counted.
    void kill() {
        // Both halves are needed: with the object gone but the flag unset, no win follows.
        enemy->setActive(false);
        enemeymoniter::iskilled = true;
    }
    /// Steps until `path` shows; returns the game time that took, or -1.
    double secondsUntilShown(const std::string& path, double limit = 6) {
        const double start = engine::time().time();
        while (engine::time().time() - start < limit) {
            w.step();
            if (shown(path)) return engine::time().time() - start;
        }
        return -1;
    }
};

TEST_F(Outcome, LevelStartSetsAmmunitionAndHidesThePanels) {
    EXPECT_EQ(bulletcounter::ammoAmount, 8);
    EXPECT_EQ(enemeymoniter::enemiesLeft, 1);
    EXPECT_FALSE(shown("Canvas/Win"));
    EXPECT_FALSE(shown("Canvas/GameOver"));
}

TEST_F(Outcome, TheWinShowsTwoSecondsOfGameTimeAfterTheLastKillWithTheWinSound) {
    kill();
    // The panel can only appear on a frame boundary, so the wait may be off by one frame of 1/120
    // second; the tiny extra term absorbs rounding.
    EXPECT_NEAR(secondsUntilShown("Canvas/Win"), 2.0, 1.0 / 120 + 1e-9);
    EXPECT_EQ(w.clips().back(), "win");
    EXPECT_FALSE(enemeymoniter::iskilled);
}

TEST_F(Outcome, WinWaitsLongerInSlowMotion) {
    engine::time().setTimeScale(0.4f);
    kill();
    const double real = engine::time().realtimeSinceStartup();
    EXPECT_NEAR(secondsUntilShown("Canvas/Win"), 2.0, 0.01);
    // The wait is counted in game time: 2.0 seconds at scale 0.4 take 2.0 / 0.4 = 5.0 real
    // seconds.
    EXPECT_NEAR(engine::time().realtimeSinceStartup() - real, 5.0, 0.05);
}

TEST_F(Outcome, NoWinWithoutACountedKill) {
    enemy->setActive(false);
    // Four seconds is twice the win delay, long enough for a win to have shown.
    EXPECT_EQ(secondsUntilShown("Canvas/Win", 4), -1);
}

TEST_F(Outcome, OutOfAmmunitionShowsGameOverThreeSecondsLaterOnce) {
    bulletcounter::ammoAmount = 0;
    EXPECT_NEAR(secondsUntilShown("Canvas/GameOver"), 3.0, 1.0 / 120 + 1e-9);
    // The amount stays at zero while the panel is hidden by hand, so a second loss would bring it
    // back within the five seconds.
    w.at("Canvas/GameOver").setActive(false);
    EXPECT_EQ(secondsUntilShown("Canvas/GameOver", 5), -1) << "one loss sequence per level";
    // The list may be empty, and back() needs at least one entry, so the empty test comes first.
    EXPECT_TRUE(w.clips().empty() || w.clips().back() != "lost") << "this loss plays no sound";
}

TEST_F(Outcome, TheLastBulletThatWinsCancelsTheLossByAmmunition) {
    bulletcounter::ammoAmount = 0;  // the last bullet is in flight
    // Half a second of the three second loss delay has gone by at the kill. The win is then due at
    // 2.5 seconds, ahead of the loss at 3.0.
    w.advance(0.5);
    kill();
    EXPECT_NEAR(secondsUntilShown("Canvas/Win"), 2.0, 1.0 / 60);
    // Waits well past the moment at which the loss would have come.
    EXPECT_EQ(secondsUntilShown("Canvas/GameOver", 5), -1);
}

TEST_F(Outcome, AfterGameOverALaterKillDoesNotWin) {
    bulletcounter::ammoAmount = 0;
    ASSERT_GT(secondsUntilShown("Canvas/GameOver"), 0);
    // Here the order is reversed: the loss is already on screen when the last enemy goes, so the
    // kill comes too late.
    kill();
    EXPECT_EQ(secondsUntilShown("Canvas/Win", 4), -1);
}

TEST_F(Outcome, AnInnocentHitLosesOneAndAHalfSecondsLaterWithTheLossSound) {
    innocent::isinnokill = true;
    EXPECT_NEAR(secondsUntilShown("Canvas/GameOver"), 1.5, 1.0 / 120 + 1e-9);
    EXPECT_EQ(w.clips().back(), "lost");
}

TEST_F(Outcome, TwoInnocentsHitInDifferentFramesLoseTwice) {
    innocent::isinnokill = true;
    // The hit is a single flag, so two writes within one frame would look like one. The step gives
    // the first hit a frame of its own.
    w.step();
    innocent::isinnokill = true;
    // Two seconds cover the delay of 1.5 seconds for both hits.
    w.advance(2);
    const auto clips = w.clips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "lost"), 2);
}

TEST_F(Outcome, TheGameOverPanelSaysWhyTheLevelWasLost) {
    innocent::isinnokill = true;
    ASSERT_GT(secondsUntilShown("Canvas/GameOver"), 0);
    EXPECT_EQ(text("Canvas/GameOver/Reason"), bulletcounter::kInnocentHit);
}

TEST_F(Outcome, TheGameOverPanelSaysTheBulletsRanOut) {
    bulletcounter::ammoAmount = 0;
    ASSERT_GT(secondsUntilShown("Canvas/GameOver"), 0);
    EXPECT_EQ(text("Canvas/GameOver/Reason"), bulletcounter::kOutOfAmmo);
}

TEST_F(Outcome, TheWinPanelSaysHowManyBulletsOfHowManyTheLevelTook) {
    // The level starts with 8 bullets. Three shots leave 5 and the chest raises that to 7, so the
    // panel has to report 3 used out of 8 + 2 = 10.
    bulletcounter::ammoAmount -= 3;
    w.at("Level").getComponent<bulletcounter>()->AddAmmoAmount();  // the chest's two
    kill();
    ASSERT_GT(secondsUntilShown("Canvas/Win"), 0);
    EXPECT_EQ(text("Canvas/Win/BulletsUsed"), "用了 3 发子弹，共 10 发");
}

TEST_F(Outcome, CountTextsFollowShotsAndKillsAndTheChestRewardAddsTwo) {
    auto& counter = *w.at("Level").getComponent<bulletcounter>();
    counter.AddAmmoAmount();
    EXPECT_EQ(bulletcounter::ammoAmount, 10);
    // No step comes before this line: the reward refreshes the text within its own call.
    EXPECT_EQ(w.at("Canvas/HUD/AmmoText").getComponent<engine::Text>()->text, "10");
    // A shot is reported through the flag as well as the amount, and the HUD picks both up in the
    // next frame.
    bulletcounter::shoot = true;
    bulletcounter::ammoAmount = 5;
    w.step();
    EXPECT_EQ(w.at("Canvas/HUD/AmmoText").getComponent<engine::Text>()->text, "5");
    EXPECT_EQ(w.at("Canvas/HUD/B1").getComponent<engine::Image>()->sprite->name, "bullet_spent");
    // One shot flag spends one bullet picture, even though the amount fell from 10 to 5.
    EXPECT_EQ(w.at("Canvas/HUD/B2").getComponent<engine::Image>()->sprite->name, "bullet");
    kill();
    w.step();
    EXPECT_EQ(w.at("Canvas/HUD/EnemyText").getComponent<engine::Text>()->text, "0");
}

}  // namespace

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/flow/escapeline.h"
#include "game/flow/rescue.h"

namespace {

// Sends two walkers that differ only in name and tag at the same trigger, one after the other, so
// the tag alone explains why the panel opens for the second.
TEST_F(Outcome, AnEnemyReachingTheEscapeLineShowsItsPanelAndNothingElseDoes) {
    auto& panel = w.create("LostPanel");
    auto& line = w.create("EscapeLine");
    line.transform().setPosition({0, 0, 10});
    w.add<engine::BoxCollider>(line).setSize({10, 2, 0.5f});
    line.getComponent<engine::BoxCollider>()->setTrigger(true);
    // The panel is assigned before the first step because it is created visible and the component
    // hides it in that step.
    w.add<escapeline>(line).lostpanel = engine::Ref<engine::GameObject>(panel);
    auto walker = [&](const std::string& name, const std::string& tag) -> engine::GameObject& {
        auto& o = w.create(name);
        o.setTag(tag);
        o.transform().setPosition({0, 0, 5});
        w.add<engine::Rigidbody>(o).setKinematic(true);
        w.add<engine::SphereCollider>(o).setRadius(0.3f);
        return o;
    };
    w.step();
    EXPECT_FALSE(panel.activeSelf());
    auto& civilian = walker("Civilian", "Untagged");
    for (int i = 0; i < 60; ++i) {
        // Each move aims 0.2 ahead of the current position, less than the line's depth of 0.5, so
        // a walker cannot jump over the trigger.
        civilian.getComponent<engine::Rigidbody>()->movePosition(civilian.transform().position() +
                                                                 engine::Vec3(0, 0, 0.2f));
        w.step();
    }
    EXPECT_FALSE(panel.activeSelf());
    auto& runner = walker("Runner", "Enemey");
    for (int i = 0; i < 60 && !panel.activeSelf(); ++i) {
        runner.getComponent<engine::Rigidbody>()->movePosition(runner.transform().position() +
                                                               engine::Vec3(0, 0, 0.2f));
        w.step();
    }
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_FALSE(shown("Canvas/GameOver")) << "the escape touches nothing else";
}

TEST_F(Outcome, HostagesComeOutOnceNoEnemyIsLeft) {
    auto& hostages = w.create("Hostages");
    auto& winpanel = w.create("RescuePanel");
    auto& r = w.add<rescue>(w.create("Rescue"));
    // Both references are set before the first step, since the component hides the two objects as
    // it starts.
    r.hostages = engine::Ref<engine::GameObject>(hostages);
    r.winpanel = engine::Ref<engine::GameObject>(winpanel);
    w.step(2);
    EXPECT_FALSE(hostages.activeSelf());
    EXPECT_FALSE(winpanel.activeSelf());
    kill();
    // Two frames are enough here: the hostages do not wait out the two seconds that the win panel
    // takes.
    w.step(2);
    EXPECT_TRUE(hostages.activeSelf());
}

}  // namespace
