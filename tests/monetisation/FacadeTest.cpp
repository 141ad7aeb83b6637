/*
 * Checks the advertising facade on small two-scene worlds, where scene 0 is the boot scene and
 * scene 1 a level. The first facade to wake registers itself, reads the platform and persists,
 * while later copies remove themselves. Requests then go from the facade to a recording bridge,
 * and results come back as posted messages that are delivered on the next frame. The platform read
 * at the start decides how some requests are translated, so tests set it before entering a scene.
 */
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "tests/monetisation/MonetisationWorld.h"

namespace {

using Platform = AdEmpty::platformName;

TEST(FacadeCreation, ThePlatformIsReadOnceAndMatchedExactly) {
    struct Case {
        std::optional<std::string> hostValue;  // none: the read fails
        Platform expected;
    };
    // The comparison respects case and spaces: "mi" and "OPPO " are not recognised. Whatever does
    // not match, a failed read included, ends as VIVO.
    const Case cases[] = {{"MI", Platform::MI},     {"VIVO", Platform::VIVO},
                          {"OPPO", Platform::OPPO}, {"mi", Platform::VIVO},
                          {"Oppo", Platform::VIVO}, {"OPPO ", Platform::VIVO},
                          {"", Platform::VIVO},     {std::nullopt, Platform::VIVO}};
    for (const Case& c : cases) {
        test::MonetisationWorld m;
        m.bridge->platformName = c.hostValue;
        m.enter(0);
        EXPECT_EQ(AdEmpty::CurrentPlatform(), c.expected) << c.hostValue.value_or("(no field)");
        // The bridge counts the attempt before it throws, so a failed read also counts as one.
        EXPECT_EQ(m.bridge->platformReads, 1);
        EXPECT_EQ(m.w.errorCount(), 0) << "a failed read is dropped silently";

        // A different answer is offered from now on, so a second read would change the result for
        // the rows that did not start with MI.
        m.bridge->platformName = "MI";
        m.enter(1);
        m.enter(0);
        EXPECT_EQ(AdEmpty::CurrentPlatform(), c.expected) << "later facades do not ask again";
        EXPECT_EQ(m.bridge->platformReads, 1);
    }
}

TEST(FacadeCreation, TheFirstFacadeRegistersItselfAndSurvivesSceneLoads) {
    test::MonetisationWorld m;
    m.enter(0);
    AdEmpty* first = AdEmpty::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().isPersistent());
    // The first line of the whole log, so nothing else is logged before the facade wakes.
    EXPECT_EQ(m.w.logs().at(0).text, "awake()...");
    EXPECT_TRUE(m.w.logged("赋值自身instance"));
    m.enter(1);
    // The copy in scene 1 needs a further frame until its removal has taken effect.
    m.w.step();
    EXPECT_EQ(AdEmpty::Instance.get(), first);
    EXPECT_EQ(m.countLogged("销毁自身"), 1);
    EXPECT_EQ(m.w.rt().findObjectsOfType<AdEmpty>().size(), 1u) << "the copy removed itself";
    EXPECT_EQ(&m.at("AdEmpty"), &first->gameObject());
}

TEST(FacadeCreation, ADuplicateThatClearsTheStoreStillRemovesItself) {
    test::MonetisationWorld m;
    // Only the level's facade carries the clearing flag, so the store is emptied by a copy that is
    // about to remove itself, not by the one that stays.
    m.scenes("[" + test::facadeObject() + "]",
             "[" + test::facadeObject(R"("deleteStoredPrefs": true)") + "]");
    m.bridge->platformName = "OPPO";
    m.enter(0);
    AdEmpty* first = AdEmpty::Instance.get();
    engine::store().setInt("level", 7);
    engine::store().setInt("HasBeenShowChestPanel", 1);
    // Would show up as MI below if the copy read the platform again.
    m.bridge->platformName = "MI";
    m.enter(1);
    m.w.step();
    // The whole store is cleared, both the player's level and the chest's key.
    EXPECT_TRUE(engine::store().values().empty());
    EXPECT_EQ(AdEmpty::Instance.get(), first);
    EXPECT_EQ(AdEmpty::CurrentPlatform(), Platform::OPPO);
    EXPECT_EQ(m.w.rt().findObjectsOfType<AdEmpty>().size(), 1u);
    EXPECT_NE(m.trace.str().find(R"("ev":"destroy","path":"AdEmpty")"), std::string::npos);
}

TEST(FacadeCreation, FirstActivationSwitchesTheDebugLogOffForTheRestOfTheRun) {
    test::MonetisationWorld m;
    // Runs the first frame as well, so the log is already off when the check follows.
    m.enter(0);
    EXPECT_FALSE(engine::log().enabled());
    for (const char* line : {"awake()...", "赋值自身instance"}) {
        auto it = std::find_if(m.w.logs().begin(), m.w.logs().end(),
                               [&](const test::LogLine& l) { return l.text == line; });
        ASSERT_NE(it, m.w.logs().end());
        EXPECT_TRUE(it->emitted) << line << " comes before the first frame";
    }
    m.enter(1);
    m.facade().ADShowChaPing();
    // A line written while the log is off is still recorded, only marked as not emitted. That lets
    // other tests search for messages after the first activation.
    EXPECT_FALSE(m.w.logs().back().emitted);
    EXPECT_NE(m.trace.str().find(R"("text":"ADShowChaPing","emitted":false)"), std::string::npos);
    EXPECT_NE(m.trace.str().find(R"("text":"销毁自身","emitted":false)"), std::string::npos);
}

TEST(FacadePlatform, OnOppoTheInstanceInterstitialBecomesANativeAdvertisement) {
    struct Case {
        const char* platform;
        std::vector<std::string> chaPing, chaPingStatic, declineLoop;
        bool noted;
    };
    using V = std::vector<std::string>;
    // Only the instance call is translated on OPPO; the static one goes out unchanged. Declining
    // the loop dialog uses the translated path, so OPPO sends two native requests where the others
    // send a native one and an interstitial.
    const Case cases[] = {
        {"OPPO", V{"ADShowNative"}, V{"ADShowChaPing"}, V{"ADShowNative", "ADShowNative"}, true},
        {"VIVO", V{"ADShowChaPing"}, V{"ADShowChaPing"}, V{"ADShowNative", "ADShowChaPing"}, false},
        {"MI", V{"ADShowChaPing"}, V{"ADShowChaPing"}, V{"ADShowNative", "ADShowChaPing"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        test::MonetisationWorld m;
        m.bridge->platformName = c.platform;
        m.enter(1);
        m.facade().ADShowChaPing();
        EXPECT_EQ(m.bridge->methods(), c.chaPing);
        EXPECT_EQ(m.w.logged("OPPO平台插屏自动转化为原生"), c.noted);
        // Emptied between steps so that each comparison sees only the requests of its own step.
        m.bridge->calls.clear();
        AdEmpty::ADShowChaPing_Static();
        EXPECT_EQ(m.bridge->methods(), c.chaPingStatic);
        m.bridge->calls.clear();
        // Called by name through the type's method table.
        m.facade().type().methods.at("ShowLoopDialog")(m.facade());
        m.click(std::string(test::kLoopDialog) + "/Button_No");
        EXPECT_EQ(m.bridge->methods(), c.declineLoop) << "the loop's native ad, then the decline's";
        EXPECT_FALSE(m.shown(test::kLoopDialog));
    }
}

TEST(FacadePlatform, ANativeRequestNotToBeAppliedIsDroppedOffMi) {
    for (const char* platform : {"VIVO", "MI"}) {
        test::MonetisationWorld m;
        m.bridge->platformName = platform;
        m.enter(1);
        m.facade().ADShowNative(false);
        const bool mi = std::string(platform) == "MI";
        // On MI the request goes out even with false. On VIVO it is dropped and a log line says
        // so.
        EXPECT_EQ(m.bridge->methods().size(), mi ? 1u : 0u) << platform;
        EXPECT_EQ(m.w.logged("非小米平台，原生已禁用"), !mi) << platform;
    }
}

TEST(FacadeLoopDialog, ShowsOutsideTheBootSceneOnly) {
    test::MonetisationWorld m;
    // In the boot scene the call does nothing at all: no dialog, and no native advertisement
    // either.
    m.enter(0);
    auto showLoop = [&] { m.facade().type().methods.at("ShowLoopDialog")(m.facade()); };
    showLoop();
    EXPECT_FALSE(m.shown(test::kLoopDialog));
    EXPECT_TRUE(m.bridge->calls.empty());

    m.enter(1);
    showLoop();
    EXPECT_TRUE(m.shown(test::kLoopDialog));
    EXPECT_EQ(m.bridge->methods(), std::vector<std::string>{"ADShowNative"});

    m.bridge->calls.clear();
    int ended = 0;
    // Counts how often the end of a video is announced; one answer must give one announcement.
    m.facade().RewardVideoEndCallback.addListener(nullptr, [&] { ++ended; });
    m.click(std::string(test::kLoopDialog) + "/Button_Yes");
    EXPECT_FALSE(m.shown(test::kLoopDialog));
    EXPECT_EQ(m.timeScale(), 0.f) << "paused for the video";
    EXPECT_EQ(m.bridge->calls, (std::vector<test::HostCall>{{"ADShowReward", "Reward"}}));
    // Until this answer the game stands still. The message restores the time scale and fires the
    // callback.
    m.answer("Reward");
    EXPECT_EQ(m.timeScale(), 1.f);
    EXPECT_EQ(ended, 1);
}

TEST(FacadeLoading, ThePanelHidesAfterFourSecondsOfRealTimeWhileTheGameIsPaused) {
    test::MonetisationWorld m;
    m.scenes("[" + test::facadeObject() + "]",
             "[" + test::facadeObject() + R"(, { "name": "Wait", "active": false },
                    { "name": "Wait2", "active": false }])");
    m.enter(1);
    // With game time stopped, a wait measured in game time would never end.
    engine::time().setTimeScale(0.f);
    m.facade().Loading(engine::Ref<engine::GameObject>(m.at("Wait")));
    EXPECT_TRUE(m.shown("Wait"));
    m.w.advance(2.0);
    // The second wait starts at 2.0 s. The first panel is therefore due at 4.0 s and the second at
    // 6.0 s, and the checks fall at 3.9, 4.1 and 6.1 s.
    m.facade().Loading(engine::Ref<engine::GameObject>(m.at("Wait2")));
    m.w.advance(1.9);
    EXPECT_TRUE(m.shown("Wait"));
    m.w.advance(0.2);
    EXPECT_FALSE(m.shown("Wait")) << "4 s of real time, not of game time";
    EXPECT_TRUE(m.shown("Wait2")) << "each call waits on its own";
    m.w.advance(2.0);
    EXPECT_FALSE(m.shown("Wait2"));
    // Loading leaves the time scale as it found it.
    EXPECT_EQ(m.timeScale(), 0.f);
}

TEST(FacadeDialogs, AreFoundByChildPathAndWiredOnce) {
    test::MonetisationWorld m;
    m.enter(1);
    AdEmpty& ad = m.facade();
    ASSERT_NE(ad.RewardDialog(), nullptr);
    EXPECT_EQ(ad.RewardDialog(), &m.at(test::kRewardDialog));
    EXPECT_EQ(ad.LoopDialog(), &m.at(test::kLoopDialog));
    EXPECT_EQ(ad.DialogText(),
              m.at(std::string(test::kRewardDialog) + "/Text_Dialog").getComponent<engine::Text>());
    EXPECT_EQ(ad.m_Canvas(), &m.at("AdEmpty/CustomCanvas"));
    // Asking for the dialog again must not attach the button handlers again, or the single click
    // below would send several requests.
    for (int i = 0; i < 3; ++i) ad.RewardDialog();
    ad.ShowRewardPanel("观看视频解锁", [] {});
    m.click(std::string(test::kRewardDialog) + "/Button_Yes");
    EXPECT_EQ(m.bridge->methods(), std::vector<std::string>{"ADShowReward"})
        << "one click, one request";
}

TEST(FacadeDialogs, WithoutItsOwnCanvasTheFacadeUsesTheTaggedOne) {
    test::MonetisationWorld m;
    // A bare component without the prefab's children, so its own canvas cannot be found by child
    // path and the search falls back to the tag.
    m.scenes("[]", R"([ { "name": "AdEmpty", "components": [ { "type": "AdEmpty" } ] },
                        { "name": "Elsewhere", "tag": "CustomCanvas" } ])");
    m.enter(1);
    EXPECT_EQ(m.facade().m_Canvas(), &m.at("Elsewhere"));
    // The tagged object has no dialog below it, so the lookup gives null, and showing the reward
    // panel has to cope with that.
    EXPECT_EQ(m.facade().RewardDialog(), nullptr);
    m.facade().ShowRewardPanel("观看视频解锁", [] {});  // nothing to show: no harm done
    EXPECT_EQ(m.w.errorCount(), 0);
}

TEST(FacadeMessages, OnlyTheDeclaredResultOperationIsReachableFromTheHost) {
    test::MonetisationWorld m;
    m.enter(1);
    m.facade().ShowRewardPanel("观看视频解锁", [] {});
    // Each message is posted twice, yet its complaint is expected once, so a repeated refusal is
    // not logged again.
    for (int i = 0; i < 2; ++i) {
        engine::host().post({"AdEmpty", "Btn_Yes", ""});
        engine::host().post({"AdEmpty", "ADShowReward", "Reward"});
        // The operation is a valid one but the object does not exist, which gives a different
        // complaint from an object without a taker.
        engine::host().post({"Nobody", "ReceiveRewardFromAndroid", "Reward"});
    }
    m.w.step();
    // Had the message reached Btn_Yes, the dialog would have closed and a video request would be
    // among the calls.
    EXPECT_TRUE(m.shown(test::kRewardDialog)) << "Btn_Yes is not a message operation";
    EXPECT_TRUE(m.bridge->calls.empty());
    EXPECT_EQ(m.countLogged("Host message Btn_Yes: \"AdEmpty\" has no component that takes it"), 1);
    EXPECT_EQ(
        m.countLogged("Host message ADShowReward: \"AdEmpty\" has no component that takes it"), 1);
    EXPECT_EQ(m.countLogged("Host message ReceiveRewardFromAndroid: no object at \"Nobody\""), 1);
    EXPECT_FALSE(m.w.logged("激励视频播放结束回调"));
}

}  // namespace
