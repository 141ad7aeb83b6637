/*
 * Plays a reward chest inside a running level by clicking its controls, advancing time and writing
 * manager or panel fields directly. The manager decides whether and when a panel appears; the
 * panel then turns taps into a fill target, lets the bar follow it, opens the chest and pays
 * bullets. Advertising joins in through the facade, whose end-of-video callback fills the bar on
 * the device platform. Platform, orientation and time scale are set through engine-wide accessors,
 * so tests that change the first two put them back. The last fixture repeats the set-up with
 * Android chosen before the level starts.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/flow/bulletcounter.h"
#include "game/monetisation/AdEmpty.h"
#include "game/monetisation/admodule/AdModuleManager.h"
#include "game/monetisation/admodule/ChestPanel.h"
#include "tests/monetisation/AdWorld.h"

namespace {

using Orvane::AdModule::AdModuleManager;
using Orvane::AdModule::ChestPanel;

// The landscape panel. Its portrait counterpart ends in _V, and the orientation at the time of
// showing picks between them.
constexpr const char* kPanel = "AdModule/ChestPanel_H";
constexpr const char* kShownKey = "HasBeenShowChestPanel";

/// Level 2 entered with a fresh store, its briefing tapped away.
struct ChestTest : ::testing::Test {
    test::AdWorld w;
    void SetUp() override {
        w.enter(2);
        w.tap();
    }
    // Looked up again on each call and dereferenced unchecked, so the level must have been entered
    // first.
    AdModuleManager& manager() { return *AdModuleManager::instance.get(); }
    ChestPanel& panel() { return *w.at(kPanel).getComponent<ChestPanel>(); }
    // The drawn fill, which trails fillAmountTarget. Taps move the target at once, and the bar
    // needs steps of game time to reach it.
    float bar() { return panel().progressBar->fillAmount(); }
    void tapChest() { w.click(std::string(kPanel) + "/Chest"); }
    /// Waits out the level start's 1 s delay.
    void waitForChest() { w.advance(1.05); }
};

TEST_F(ChestTest, TheLevelStartShowsTheLandscapePanelOneSecondLaterAndStoresTheKeyAtTheShowing) {
    // 0.9 s and then 0.15 s bracket the one-second delay: hidden at 0.9, shown by 1.05.
    w.advance(0.9);
    EXPECT_FALSE(w.shown(kPanel));
    EXPECT_EQ(w.rt().store().getInt(kShownKey, 0), 0);
    w.advance(0.15);
    EXPECT_TRUE(w.shown(kPanel));
    EXPECT_FALSE(w.shown("AdModule/ChestPanel_V"));
    EXPECT_EQ(w.rt().store().getInt(kShownKey, 0), 1) << "stored when shown, not when opened";
    // The tolerance covers the few steps the cooldown may already have counted since the showing.
    EXPECT_NEAR(manager().chestCDTimer, 300.f, 0.1f);
    EXPECT_FALSE(panel().chestIsOpen);
}

TEST_F(ChestTest, FortyQuickTapsOpenTheChestWithoutAVideoAndPayTwoBullets) {
    waitForChest();
    // Each tap adds 0.025 to the target, so 39 taps give 0.975 and the fortieth gives 1.0, which
    // passes the opening threshold of 0.99.
    for (int i = 0; i < 39; ++i) tapChest();
    // Long enough for the bar to catch up, yet shorter than the 0.3 s pause that starts the drain,
    // so the target is still exactly the sum of the taps.
    w.advance(0.2);
    EXPECT_NEAR(panel().fillAmountTarget, 0.975f, 1e-4f);
    EXPECT_FALSE(panel().chestIsOpen) << "39 taps stay short of 0.99";
    EXPECT_EQ(bulletcounter::ammoAmount, 8);
    tapChest();
    w.advance(0.3);
    EXPECT_TRUE(panel().chestIsOpen);
    // The level starts with 8 bullets and the chest pays 2. They are paid at the opening, before
    // the notice appears.
    EXPECT_EQ(bulletcounter::ammoAmount, 10);
    EXPECT_EQ(w.at("Canvas/HUD/AmmoText").getComponent<engine::Text>()->text, "10");
    EXPECT_EQ(w.count("ADShowReward:宝箱激励"), 0) << "no host: no video";
    // The notice waits 0.5 s after the opening. At most 0.3 s have passed here, and the next
    // advance carries the clock beyond the wait.
    EXPECT_FALSE(w.shown(std::string(kPanel) + "/Tip"));
    w.advance(0.5);
    ASSERT_TRUE(w.shown(std::string(kPanel) + "/Tip"));
    EXPECT_EQ(w.at(std::string(kPanel) + "/Tip/RewardText").getComponent<engine::Text>()->text,
              "恭喜你获得2颗子弹");
    // More taps after the opening still raise the target; the reward is paid once.
    tapChest();
    // OkButton hides the notice and the panel together. The ammo check after it shows that the
    // extra tap did not pay again.
    w.click(std::string(kPanel) + "/Tip/Window/OkButton");
    EXPECT_FALSE(w.shown(kPanel));
    EXPECT_FALSE(w.shown(std::string(kPanel) + "/Tip"));
    EXPECT_EQ(bulletcounter::ammoAmount, 10);
}

TEST_F(ChestTest, TheCloseControlDismissesTheChestAndTheLevelPlaysOn) {
    waitForChest();
    w.click(std::string(kPanel) + "/CloseButton");
    EXPECT_FALSE(w.shown(kPanel));
    EXPECT_EQ(bulletcounter::ammoAmount, 8);
    // The close control belongs to the panel: a new showing starts from an empty bar.
    manager().chestCDTimer = 0;
    // The first showing stored the key and started the cooldown, so both rules have to be lifted
    // or the gate would refuse this showing.
    manager().showChestOnlyOnce = false;
    manager().ShowChestPanel();
    EXPECT_TRUE(w.shown(kPanel));
    EXPECT_FLOAT_EQ(bar(), 0.f);
}

TEST_F(ChestTest, AnIdleBarDrainsAfterAPauseInTheTapping) {
    waitForChest();
    // Eight taps set the target to 0.2, which stays under the quarter at which the video step
    // begins.
    for (int i = 0; i < 8; ++i) tapChest();
    const float target = panel().fillAmountTarget;
    w.advance(1.0);
    EXPECT_NEAR(bar(), target, 0.02f) << "the bar catches up with the target";
    EXPECT_LT(panel().fillAmountTarget, target) << "0.3 s without a tap: the target drains";
    // Of the 1.0 s waited, the first 0.3 s are the grace period. The remaining 0.7 s drain at 0.01
    // per second, so 0.2 falls to about 0.193.
    EXPECT_NEAR(panel().fillAmountTarget, target - 0.01f * 0.7f, 0.002f);
}

TEST_F(ChestTest, TimeScaleZeroFreezesTheBarTheDrainTheCooldownAndTheDelaysWhileTapsStillCount) {
    waitForChest();
    for (int i = 0; i < 4; ++i) tapChest();
    // Lets the bar settle and the drain begin, so the values saved next would visibly change if
    // time went on running.
    w.advance(0.5);
    const float barBefore = bar();
    const float cooldown = manager().chestCDTimer;
    const float target = panel().fillAmountTarget;
    engine::time().setTimeScale(0.f);
    for (int i = 0; i < 4; ++i) tapChest();
    w.advance(2.0);
    EXPECT_FLOAT_EQ(bar(), barBefore);
    // Four taps of 0.025 make the 0.1. Taps write the target directly and need no game time, while
    // the bar does.
    EXPECT_NEAR(panel().fillAmountTarget, target + 0.1f, 1e-5f)
        << "taps raise the target, nothing drains";
    EXPECT_FLOAT_EQ(manager().chestCDTimer, cooldown);

    // A delayed showing and the notice's 0.5 s wait stand still too.
    panel().ClosePanel();
    manager().chestCDTimer = 0;
    manager().showChestOnlyOnce = false;
    // Requested while time stands still. The one-second delay starts counting only when the scale
    // returns to 1, hence the full 1.05 s waited afterwards.
    manager().ShowChestPanel(1.0f);
    w.advance(2.0);
    EXPECT_FALSE(w.shown(kPanel));
    engine::time().setTimeScale(1.f);
    w.advance(1.05);
    ASSERT_TRUE(w.shown(kPanel));
    // Writing the target replaces forty taps. The chest still opens only when the bar itself has
    // followed.
    panel().fillAmountTarget = 1.f;
    // This wait has to be long enough for the bar to fill and the chest to open, but must end
    // before the notice's own 0.5 s have passed, or the freeze below would come too late to hold
    // it back.
    w.advance(0.6);
    ASSERT_TRUE(panel().chestIsOpen);
    engine::time().setTimeScale(0.f);
    w.advance(2.0);
    EXPECT_FALSE(w.shown(std::string(kPanel) + "/Tip"));
    engine::time().setTimeScale(1.f);
    w.advance(0.6);
    EXPECT_TRUE(w.shown(std::string(kPanel) + "/Tip"));
}

TEST_F(ChestTest, TwoDelayedShowingsWithinASecondBothPassAndRestartTheCooldown) {
    waitForChest();
    panel().ClosePanel();
    manager().showChestOnlyOnce = true;
    manager().showChestHaveCD = true;
    manager().chestCDTimer = 0;
    // With both rules switched on, the key and the timer are cleared so that the first request
    // passes.
    w.rt().store().setInt(kShownKey, 0);
    manager().ShowChestPanel(1.0f);
    // The requests fall at 0 s and 0.5 s, so the showings fall at 1.0 s and 1.5 s. The gate is
    // checked at the request and not again when the delay ends; otherwise the second would meet
    // the stored key and a running cooldown.
    w.advance(0.5);
    manager().ShowChestPanel(1.0f);  // the key is stored only at the showing: this passes too
    w.advance(0.55);
    ASSERT_TRUE(w.shown(kPanel));
    // Six taps give 0.15, a visible fill that a reset would wipe out, and still below a quarter.
    for (int i = 0; i < 6; ++i) tapChest();
    w.advance(0.2);
    const float filled = bar();
    const float cooldownAfterFirst = manager().chestCDTimer;
    // Carries the clock past 1.5 s, when the second showing takes effect on a panel that is
    // already active.
    w.advance(0.4);
    EXPECT_TRUE(w.shown(kPanel));
    EXPECT_GE(bar(), filled - 0.01f) << "the second showing does not reset an active panel";
    // A timer that only counted down would be lower than before. A higher value can only come from
    // a restart at 300.
    EXPECT_GT(manager().chestCDTimer, cooldownAfterFirst) << "the cooldown started again";
    EXPECT_LE(manager().chestCDTimer, 300.f);
}

TEST_F(ChestTest, TheGateRefusesInItsOrderAndTheCooldownCountsDownOnFixedSteps) {
    waitForChest();
    panel().ClosePanel();
    // Each rule pairs a switch with a value: byEnableAD with enableAD, onlyOnce with stored,
    // haveCD with timer. A value matters only while its switch is on, so the first row shows
    // although all three of its values would refuse.
    struct Case {
        bool byEnableAD, enableAD, onlyOnce;
        int stored;
        bool haveCD;
        float timer;
        bool shows;
    } cases[] = {
        {false, false, false, 1, false, 5, true},  // no rule switched on
        {true, false, false, 0, false, 0, false},  // the host switched advertising off
        {true, true, true, 1, false, 0, false},    // shown once already
        {false, true, true, 2, false, 0, true},    // only 1 counts as shown
        {false, true, false, 1, true, 5, false},   // cooling down
        {false, true, false, 1, true, -0.01f, true},
        {true, false, true, 1, true, 5, false},  // every rule refuses
    };
    for (const Case& c : cases) {
        AdModuleManager& m = manager();
        m.activeByEnableAD = c.byEnableAD;
        m.EnableAD = c.enableAD;
        m.showChestOnlyOnce = c.onlyOnce;
        // Written for each row, because a successful showing stores 1 and starts the cooldown,
        // which would leak into the next row.
        w.rt().store().setInt(kShownKey, c.stored);
        m.showChestHaveCD = c.haveCD;
        m.chestCDTimer = c.timer;
        // Without a delay argument the panel appears within the call, so no step is needed before
        // the check.
        m.ShowChestPanel();
        EXPECT_EQ(w.shown(kPanel), c.shows)
            << c.byEnableAD << c.enableAD << c.onlyOnce << c.stored << c.haveCD << c.timer;
        // A panel left open would make a following refused row look as if it had been shown.
        if (w.shown(kPanel)) panel().ClosePanel();
    }
    AdModuleManager& m = manager();
    m.activeByEnableAD = m.showChestOnlyOnce = false;
    m.showChestHaveCD = true;
    m.chestCDTimer = 0;
    m.ShowChestPanel();
    // Compared exactly: no step has run since the showing, so nothing has been counted off yet.
    EXPECT_FLOAT_EQ(m.chestCDTimer, 300.f);
    panel().ClosePanel();
    m.ShowChestPanel();
    EXPECT_FALSE(w.shown(kPanel)) << "a second showing within the cooldown is refused";
    // Shortens the 300 s wait. The countdown may pass below zero by part of a step, and the gate
    // takes zero or less as finished, as the table's -0.01 row shows.
    m.chestCDTimer = 0.1f;
    w.advance(0.125);
    EXPECT_LE(m.chestCDTimer, 0.f);
    EXPECT_GT(m.chestCDTimer, -0.02f) << "counted down by whole fixed steps";
    m.ShowChestPanel();
    EXPECT_TRUE(w.shown(kPanel));
}

TEST_F(ChestTest, SetEnableADReadsTrueInAnyCaseAndHideChestPanelWaitsOrHidesAtOnce) {
    // Only the word itself counts, in upper, lower or mixed case. Nothing is trimmed, so a leading
    // space makes it false, and other ways of saying yes are false too.
    const std::pair<const char*, bool> texts[] = {{"true", true},   {"TRUE", true},  {"tRuE", true},
                                                  {"false", false}, {"1", false},    {"yes", false},
                                                  {"", false},      {" true", false}};
    for (const auto& [text, value] : texts) {
        // Starting from the opposite value makes a call that changes nothing fail the check.
        manager().EnableAD = !value;
        manager().SetEnableAD(text);
        EXPECT_EQ(manager().EnableAD, value) << '"' << text << '"';
    }
    waitForChest();
    // The argument is a number of seconds as text. The panel is still there at 0.4 s and gone by
    // 0.55 s.
    manager().HideChestPanel("0.5");
    w.advance(0.4);
    EXPECT_TRUE(w.shown(kPanel));
    w.advance(0.15);
    EXPECT_FALSE(w.shown(kPanel));
    // Text that is not a number hides the panel at once instead of leaving it up. The comma in
    // "1,5" is not taken as a decimal separator.
    for (const char* bad : {"half a second", "", "1,5"}) {
        // The call before this one hid the panel, so it is switched on again directly, without
        // asking the gate.
        w.at(kPanel).setActive(true);
        const int errors = w.errorCount();
        manager().HideChestPanel(bad);
        EXPECT_FALSE(w.shown(kPanel)) << bad;
        EXPECT_EQ(w.errorCount(), errors + 1) << "the failed parse is logged: " << bad;
    }
    // The host can reach both as messages.
    w.at(kPanel).setActive(true);
    engine::host().post({"AdModule", "HideChestPanel", "0"});
    engine::host().post({"AdModule", "SetEnableAD", "False"});
    // Posted messages wait for a frame to be delivered, so both results are read only after
    // stepping.
    w.step(2);
    EXPECT_FALSE(w.shown(kPanel));
    EXPECT_FALSE(manager().EnableAD);
}

TEST_F(ChestTest, APortraitScreenShowsThePortraitPanelAndTheRewardStaysWithThePanelItWasBoundTo) {
    panel();  // bound to the landscape panel at the level start
    // Turned after the level start bound the reward but before the delay ran out. The panel is
    // chosen at the showing, so the two end up on different panels.
    engine::app().setOrientation(engine::ScreenOrientation::Portrait);
    waitForChest();
    EXPECT_TRUE(w.shown("AdModule/ChestPanel_V"));
    EXPECT_FALSE(w.shown(kPanel));
    auto& portrait = *w.at("AdModule/ChestPanel_V").getComponent<ChestPanel>();
    EXPECT_FALSE(portrait.videoRewardAction) << "the reward went to the landscape panel";
    portrait.fillAmountTarget = 1.f;
    w.advance(0.6);
    EXPECT_TRUE(portrait.chestIsOpen);
    // The portrait chest opens like the other, but with no reward action bound to it the count
    // stays at the starting 8.
    EXPECT_EQ(bulletcounter::ammoAmount, 8);
    engine::app().setOrientation(engine::ScreenOrientation::LandscapeLeft);
}

/// The device: the chest asks for its video, the host cannot be reached, and the facade ends
/// the request at once as a failed video, which still fills the bar.
TEST_F(ChestTest, OnTheDeviceTheVideoIsAskedForOnceAtTheFirstStepAtAQuarterAndItsEndOpensTheChest) {
    engine::app().setPlatform(engine::RuntimePlatform::Android);
    waitForChest();
    ASSERT_TRUE(panel().adTag) << "the facade is authored with its AdTag on";
    int taps = 0;
    // Ten taps bring the target to 0.25, but the bar lags and may need more. The limit of 20 ends
    // the loop if the bar never moves.
    while (bar() < 0.25f && taps < 20) {
        tapChest();
        ++taps;
        if (bar() < 0.25f) {
            EXPECT_EQ(w.count("ADShowReward:宝箱激励"), 0) << "bar " << bar();
        }
    }
    EXPECT_GE(bar(), 0.25f);
    // The target has jumped to 1 by now, so a bar still under 0.3 shows that the request came
    // right at the crossing.
    EXPECT_LT(bar(), 0.3f) << "asked for in the first step at a quarter";
    EXPECT_EQ(w.count("ADShowReward:宝箱激励"), 1);
    EXPECT_TRUE(panel().rewardVideoPlayed);
    EXPECT_FLOAT_EQ(panel().fillAmountTarget, 1.f) << "the end of the video fills the bar";
    w.advance(0.6);
    EXPECT_TRUE(panel().chestIsOpen);
    EXPECT_EQ(bulletcounter::ammoAmount, 10);
    EXPECT_EQ(w.count("ADShowReward:宝箱激励"), 1) << "asked for once";
    // The request stops time for the video. If its failed end did not restore the scale, the bar
    // would freeze and the chest could not open.
    EXPECT_FLOAT_EQ(w.timeScale(), 1.f);
    engine::app().setPlatform(engine::RuntimePlatform::LinuxPlayer);
}

TEST_F(ChestTest, WithTheHostsAdvertisingOffTheVideoIsNotAskedForAndTheChestIsLeftToTapping) {
    engine::app().setPlatform(engine::RuntimePlatform::Android);
    waitForChest();
    // Switched off only after the panel is up: the flag is read when the video step is reached,
    // not when the panel is shown.
    manager().EnableAD = false;
    // Twelve taps put the target at 0.3, enough to carry the bar over a quarter despite its lag.
    for (int i = 0; i < 12; ++i) tapChest();
    w.advance(0.1);
    EXPECT_GE(bar(), 0.25f);
    EXPECT_EQ(w.count("ADShowReward:宝箱激励"), 0);
    EXPECT_FALSE(panel().rewardVideoPlayed);
    EXPECT_TRUE(w.logged("未启用广告 EnableAD:False"));
    engine::app().setPlatform(engine::RuntimePlatform::LinuxPlayer);
}

TEST_F(ChestTest, AVideoEndedElsewhereFillsAHiddenPanelAndNothingReachesItOnceDestroyed) {
    waitForChest();
    for (int i = 0; i < 12; ++i) tapChest();
    w.advance(0.2);  // the bar passes a quarter: subscribed (the video is not allowed here)
    panel().ClosePanel();
    AdEmpty& facade = *AdEmpty::Instance.get();
    // Stands for a video requested by some other control, since the callback is shared by all its
    // subscribers.
    facade.RewardVideoEndCallback.invoke();
    EXPECT_FLOAT_EQ(panel().fillAmountTarget, 1.f) << "subscribed across showings";
    const std::size_t listeners = facade.RewardVideoEndCallback.listenerCount();
    EXPECT_GE(listeners, 1u);
    // Loading another level destroys the panel, while the facade persists across scenes, so the
    // reference taken above stays valid.
    w.rt().scenes().load(3);
    w.step(2);
    // Fired once more with the panel gone, before the count is compared with the earlier one.
    facade.RewardVideoEndCallback.invoke();
    EXPECT_LT(facade.RewardVideoEndCallback.listenerCount(), listeners)
        << "the destroyed panel's subscription ended";
}

// Uses no fixture, because a restart needs two worlds in turn that share one store file.
TEST(ChestOnce, TheOnceOnlyKeyKeepsTheChestAwayAfterARestart) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-chest-" + std::to_string(::getpid()));
    // The process id in the name keeps parallel runs apart, and removing the folder first drops
    // what an earlier process with the same id left.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int run = 0; run < 2; ++run) {
        test::AdWorld w;
        // Opened before the level is entered, because the level start consults the key when it
        // asks for the chest.
        w.rt().store().open(dir / "prefs.json", &w.rt().log());
        w.enter(2);
        w.tap();
        w.advance(1.2);
        // The first run shows the chest and stores 1. The second reads that 1 from the file and
        // refuses.
        EXPECT_EQ(w.shown(kPanel), run == 0) << "run " << run;
        EXPECT_EQ(w.rt().store().getInt(kShownKey, 0), 1);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

/// The chest on the device, shown by the level start, tapped until its bar passes a quarter.
struct ChestOnDevice : ChestTest {
    void SetUp() override {
        // Must precede the base set-up, so that the level already starts on the device platform.
        engine::app().setPlatform(engine::RuntimePlatform::Android);
        ChestTest::SetUp();
    }
    // googletest runs this even when a fatal assertion ends the test body early, so the platform
    // is restored on that path too.
    void TearDown() override { engine::app().setPlatform(engine::RuntimePlatform::LinuxPlayer); }
    void tapPastAQuarter() {
        for (int taps = 0; bar() < 0.25f && taps < 20; ++taps) tapChest();
        // Gives the panel a few steps to react to the crossing before the caller looks at the
        // result.
        w.advance(0.05);
    }
};

TEST_F(ChestOnDevice, WithTheFacadesAdTagOffThePanelAsksForNoVideo) {
    // Changed before the wait, because the panel copies the flag when it is shown and a later
    // change would not reach it.
    AdEmpty::Instance.get()->AdTag = false;
    waitForChest();
    ASSERT_FALSE(panel().adTag) << "captured when the panel is shown";
    tapPastAQuarter();
    EXPECT_GE(bar(), 0.25f);
    EXPECT_EQ(w.count("ADShowReward:宝箱激励"), 0);
    EXPECT_FALSE(panel().rewardVideoPlayed);
    EXPECT_LT(panel().fillAmountTarget, 1.f) << "no answer came: the bar is left to tapping";
    EXPECT_FALSE(w.logged("未启用广告 EnableAD:True")) << "no video step runs without ads";
}

TEST_F(ChestOnDevice, AChestShownAgainInTheSameSceneOffersItsVideoAgain) {
    waitForChest();
    tapPastAQuarter();
    ASSERT_EQ(w.count("ADShowReward:宝箱激励"), 1);
    w.advance(1.0);
    ASSERT_TRUE(panel().chestIsOpen);
    panel().ClosePanel();
    w.step(2);
    // Switching the object on directly bypasses the manager, whose stored key and running cooldown
    // would stand in the way of a second showing.
    w.at(kPanel).setActive(true);  // a second showing: the enabling step starts it afresh
    EXPECT_FALSE(panel().rewardVideoPlayed);
    EXPECT_FALSE(panel().chestIsOpen);
    tapPastAQuarter();
    EXPECT_EQ(w.count("ADShowReward:宝箱激励"), 2) << "the second showing asks for its own video";
}

}  // namespace
