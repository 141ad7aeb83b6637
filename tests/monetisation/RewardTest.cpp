/*
 * Checks a rewarded video from the offer to the host's answer. ShowRewardPanel stores the reward
 * and either opens a yes/no dialog or goes straight to the request, which pauses the game by
 * setting the time scale to 0 and calls ADShowReward on the host. The host's result comes back as
 * a string: only "Reward" pays the stored reward, but every result tried here restores the time
 * scale and runs the end listeners. Counting rewards and endings separately lets the tests tell a
 * paid video from one that merely ended.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/monetisation/MonetisationWorld.h"

namespace {

using test::HostCall;

/// A facade in scene 1 with a counting reward and end-of-video listener.
struct RewardWorld {
    test::MonetisationWorld m;
    int rewarded = 0;
    int ended = 0;

    // Call once before anything else in a test. With `adTag` true the property is left out of the
    // scene's JSON, so ads being on is the facade's default.
    void start(bool adTag, bool editor) {
        m.scenes("[]", "[" + test::facadeObject(adTag ? "" : R"("AdTag": false)") + "]");
        engine::app().setEditor(editor);
        m.enter(1);
        // Added after entering, since the facade exists only once scene 1 is loaded. The null
        // owner ties the listener to no object, so it is not dropped when one is destroyed.
        m.facade().RewardVideoEndCallback.addListener(nullptr, [this] { ++ended; });
    }
    std::function<void()> reward() {
        // Captures `this`, so the RewardWorld must stay in place and outlive every reward it hands
        // out.
        return [this] { ++rewarded; };
    }
    bool dialogShown() { return m.shown(test::kRewardDialog); }
    std::string dialogText() {
        return m.at(std::string(test::kRewardDialog) + "/Text_Dialog")
            .getComponent<engine::Text>()
            ->text;
    }
    void yes() { m.click(std::string(test::kRewardDialog) + "/Button_Yes"); }
    void no() { m.click(std::string(test::kRewardDialog) + "/Button_No"); }
};

// For tests that need one world. The table tests build a new RewardWorld for each row instead, so
// no pending reward or count carries over.
struct RewardTest : ::testing::Test, RewardWorld {};

TEST(Reward, AnOfferTakesTheDialogOrTheDirectPath) {
    // The first fields are the input; the others are what holds right after the offer, before any
    // host answer. That is why the rows with a video expect a time scale of 0 and no reward yet.
    struct Case {
        const char* name;
        bool adTag, editor;
        std::string dialog;
        bool shown;
        float timeScale;
        std::vector<HostCall> calls;
        int rewarded, ended;
    };
    const std::vector<HostCall> video{{"ADShowReward", "Reward"}};
    // The text decides between dialog and direct path, except on a device with ads off, where the
    // offer skips the dialog, pays and ends at once. In the editor an offer with text shows the
    // dialog even with ads off.
    const Case cases[] = {
        {"device, ads on", true, false, "观看视频解锁", true, 1.f, {}, 0, 0},
        {"device, ads on, no text", true, false, "", false, 0.f, video, 0, 0},
        {"device, ads off", false, false, "观看视频解锁", false, 1.f, {}, 1, 1},
        {"device, ads off, no text", false, false, "", false, 1.f, {}, 1, 1},
        {"editor, ads on", true, true, "观看视频跳过本关", true, 1.f, {}, 0, 0},
        {"editor, ads off", false, true, "观看视频跳过本关", true, 1.f, {}, 0, 0},
        {"editor, ads on, no text", true, true, "", false, 0.f, video, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardWorld t;
        t.start(c.adTag, c.editor);
        t.m.facade().ShowRewardPanel(c.dialog, t.reward());
        EXPECT_EQ(t.dialogShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(t.dialogText(), c.dialog);
        }
        EXPECT_EQ(t.m.timeScale(), c.timeScale);
        EXPECT_EQ(t.m.bridge->calls, c.calls);
        EXPECT_EQ(t.rewarded, c.rewarded);
        EXPECT_EQ(t.ended, c.ended);
        // Holds for the two rows of a device with ads off: the request is still logged although
        // the host is not called.
        if (!c.adTag && !c.shown) {
            EXPECT_TRUE(t.m.w.logged("ADShowReward:Reward"));
        }
    }
}

TEST_F(RewardTest, WithAdsOnYesPlaysTheVideoAndTheHostsRewardPaysIt) {
    start(true, false);
    m.facade().ShowRewardPanel("观看视频解锁", reward());
    yes();
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(m.timeScale(), 0.f);
    EXPECT_EQ(m.bridge->calls, (std::vector<HostCall>{{"ADShowReward", "Reward"}}));
    m.w.step(30);
    EXPECT_EQ(m.timeScale(), 0.f) << "paused until the host answers";
    EXPECT_EQ(rewarded, 0);
    m.answer("Reward");
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(m.timeScale(), 1.f);
    EXPECT_NE(
        m.trace.str().find(
            R"("ev":"hostMessage","target":"AdEmpty","op":"ReceiveRewardFromAndroid","arg":"Reward")"),
        std::string::npos);
    m.answer("Reward");
    EXPECT_EQ(rewarded, 1) << "a reward is paid once";
    // The second answer finds no reward to pay, but the end listeners run for each answer.
    EXPECT_EQ(ended, 2);
}

TEST_F(RewardTest, InAnEditorRunWithAdsOffYesRewardsAtOnceAndNoLeavesTheRewardPending) {
    start(false, true);
    m.facade().ShowRewardPanel("观看视频解锁", reward());
    no();
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(m.timeScale(), 1.f);
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(ended, 0);
    // Stands in for a late answer; it pays the reward that No left behind and also counts as the
    // first ending.
    m.facade().ReceiveRewardFromAndroid("Reward");
    EXPECT_EQ(rewarded, 1) << "No leaves the offer's reward pending";

    m.facade().ShowRewardPanel("观看视频解锁", reward());
    yes();
    EXPECT_EQ(rewarded, 2);
    EXPECT_EQ(m.timeScale(), 1.f);
    // One ending from the answer given by hand and one from Yes; No itself ended nothing.
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(m.bridge->calls.empty());
}

TEST(Reward, OnlyExactlyRewardPaysAndEveryResultRestoresTimeAndRunsTheEndActions) {
    struct Case {
        std::string result;
        int rewarded;
        bool stillPending;
    };
    // The result must match exactly: a different capital, a trailing space or a longer word
    // starting with "Reward" does not pay.
    const Case cases[] = {
        {"Reward", 1, false},   {"fail", 0, true},    {"fail: closed early", 0, true},
        {"reward", 0, true},    {"Reward ", 0, true}, {"", 0, true},
        {"Rewardfail", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        RewardWorld t;
        t.start(true, false);
        t.m.facade().ShowRewardPanel("", t.reward());
        t.m.answer(c.result);
        EXPECT_EQ(t.rewarded, c.rewarded);
        EXPECT_EQ(t.m.timeScale(), 1.f);
        EXPECT_EQ(t.ended, 1);
        EXPECT_EQ(t.m.countLogged("激励视频播放结束回调"), 1);
        // Shows whether the first answer used the reward up: after "fail" this pays 0 + 1 = 1,
        // after "Reward" the count stays at 1.
        t.m.answer("Reward");
        EXPECT_EQ(t.rewarded, c.rewarded + (c.stillPending ? 1 : 0));
    }
}

TEST_F(RewardTest, AResultWithNothingPendingOnlyRestoresTimeAndRunsTheEndActions) {
    start(true, false);
    // Paused by hand, as no offer was made that could have done it.
    engine::time().setTimeScale(0.f);
    m.answer("Reward");
    EXPECT_EQ(m.timeScale(), 1.f);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(m.w.errorCount(), 0);
}

TEST_F(RewardTest, TheChestsAwardWithAdsOffEndsAtOnceWithoutAReward) {
    start(false, false);
    m.facade().onReward = reward();
    // With ads off the argument decides about the payment: "Reward" pays at once, as in the table
    // of offers, while this one only ends the video and leaves onReward unpaid.
    m.facade().ADShowReward("宝箱激励");
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(m.timeScale(), 1.f);
    EXPECT_TRUE(m.w.logged("ADShowReward:宝箱激励"));
    EXPECT_TRUE(m.bridge->calls.empty());
}

TEST_F(RewardTest, TheOneArgumentOfferShowsTheDialogAndAsksAtOnceWithoutPausing) {
    start(true, false);
    m.facade().ShowRewardPanel("观看广告增加金币");
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(dialogText(), "观看广告增加金币");
    EXPECT_EQ(m.timeScale(), 1.f);
    EXPECT_EQ(m.bridge->calls, (std::vector<HostCall>{{"ADShowReward", "Reward"}}));
    m.answer("Reward");
    EXPECT_EQ(ended, 1);
}

TEST(Reward, ARequestThatCannotReachTheHostEndsAtOnceAsAFailedVideo) {
    struct Case {
        const char* name;
        std::function<void(test::RecordingBridge&)> breakIt;
    };
    // Three ways for the call to fail. The first replaces the recording bridge altogether, so the
    // checks below look at the game's state and not at recorded calls.
    const Case cases[] = {
        {"no Java runtime",
         [](test::RecordingBridge&) {
             engine::host().setBridge(std::make_unique<engine::NoJavaBridge>());
         }},
        {"no such method", [](test::RecordingBridge& b) { b.missing = {"ADShowReward"}; }},
        {"the host throws", [](test::RecordingBridge& b) { b.throwing = {"ADShowReward"}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardWorld t;
        t.start(true, false);
        c.breakIt(*t.m.bridge);
        t.m.facade().ShowRewardPanel("", t.reward());
        EXPECT_EQ(t.m.timeScale(), 1.f) << "the game does not stay paused";
        EXPECT_EQ(t.ended, 1);
        EXPECT_EQ(t.rewarded, 0);
        t.m.facade().ShowRewardPanel("观看视频解锁", t.reward());
        t.yes();
        EXPECT_EQ(t.m.timeScale(), 1.f);
        EXPECT_EQ(t.ended, 2);
        EXPECT_EQ(t.rewarded, 0);
        // Two offers were made but one answer pays once: the second offer's reward took the place
        // of the first.
        t.m.facade().ReceiveRewardFromAndroid("Reward");
        EXPECT_EQ(t.rewarded, 1) << "the pending reward stays set, as for any failed video";
        EXPECT_EQ(t.m.w.errorCount(), 0);
    }
}

TEST_F(RewardTest, AHostThatWasReachedButNeverAnswersLeavesTheGamePaused) {
    start(true, false);
    m.facade().ShowRewardPanel("", reward());
    // No timeout steps in during these 5 s; the pause lasts until an answer comes.
    m.w.advance(5.0);
    EXPECT_EQ(m.timeScale(), 0.f);
    EXPECT_EQ(ended, 0);
}

TEST_F(RewardTest, TheTraceShowsThePauseTheFailedCallAndTheEndOfTheVideoInOrder) {
    start(true, false);
    engine::host().setBridge(std::make_unique<engine::NoJavaBridge>());
    m.facade().ShowRewardPanel("", reward());
    const std::string t = m.trace.str();
    std::size_t at = 0;
    for (const char* event :
         {R"("ev":"timeScale","value":0.0)", R"("text":"ADShowReward:Reward","emitted":false)",
          R"("ev":"host","call":"ADShowReward","arg":"Reward","delivered":false)",
          R"("ev":"timeScale","value":1.0)", R"("text":"激励视频播放结束回调","emitted":false)"}) {
        // Each search starts at the previous match, so the events must appear in this order,
        // though others may lie between them.
        const std::size_t found = t.find(event, at);
        ASSERT_NE(found, std::string::npos) << event << "\n" << t;
        at = found;
    }
}

TEST_F(RewardTest, EndListenersOfADestroyedOwnerAreDroppedAndAFaultyRewardStillEndsTheVideo) {
    start(true, false);
    engine::GameObject& listener = m.w.create("Listener");
    int heard = 0;
    m.facade().RewardVideoEndCallback.addListener(&listener, [&] { ++heard; });
    // The destruction takes effect by the next step, so the step must come before the answer.
    m.w.rt().destroy(listener);
    m.w.step();
    // The exception is caught and logged, and the time scale and the end listeners are still dealt
    // with afterwards.
    m.facade().ShowRewardPanel("", [] { throw std::runtime_error("broken reward"); });
    m.answer("Reward");
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(m.timeScale(), 1.f);
    EXPECT_TRUE(m.w.logged("broken reward"));
}

TEST_F(RewardTest, ARewardHeldWhileItsOwnerLivesIsSkippedOnceTheOwnerIsGone) {
    start(true, false);
    engine::GameObject& owner = m.w.create("Owner");
    // The wrapper checks the owner when the reward is paid, not when it is offered; the video
    // itself still ends normally.
    m.facade().ShowRewardPanel("", whileAlive(owner, reward()));
    m.w.rt().destroy(owner);
    m.w.step();
    m.answer("Reward");
    EXPECT_EQ(rewarded, 0);
    EXPECT_EQ(ended, 1);
}

}  // namespace
