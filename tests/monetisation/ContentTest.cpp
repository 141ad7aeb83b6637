/*
 * Runs the advertising facade with the game's shipped scenes instead of scenes written for the
 * test. Each test builds its own world, enters scenes by build index, clicks real buttons and
 * reads the calls that a recording host received. The facade made by the first scene serves the
 * whole run, so listeners and host messages must keep working across scene loads. The last test
 * starts the built program as a separate process and checks the order of events in its trace.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>

#include "game/monetisation/ADButton.h"
#include "tests/monetisation/MonetisationWorld.h"
#include "tests/support/Command.h"

namespace {

/// The game's own content with a recording host.
struct GameWorld {
    test::World w{test::World::contentDir()};
    // The host owns the bridge and this is only a view of it, so it must not be used once
    // setBridge has put another in its place.
    test::RecordingBridge* bridge;
    GameWorld() {
        // Reset here and again in the destructor, so that no test starts from what another left
        // behind.
        resetGameState();
        installGame(w.rt());
        // Throws because googletest's fatal assertions return from the function, which a
        // constructor does not allow.
        if (!engine::content().attach()) throw std::runtime_error("content did not load");
        auto b = std::make_unique<test::RecordingBridge>();
        bridge = b.get();
        engine::host().setBridge(std::move(b));
    }
    ~GameWorld() { resetGameState(); }
    void enter(int index) {
        w.rt().scenes().load(index);
        w.step();
    }
    // The boot scene moves on by itself after some frames. Ten steps are the limit, and false
    // means the scene was not reached.
    bool waitForScene(int index) {
        for (int i = 0; i < 10 && w.rt().scenes().activeIndex() != index; ++i) w.step();
        return w.rt().scenes().activeIndex() == index;
    }
    // A failed assertion leaves only this helper, so the calling test is marked as failed but goes
    // on. The two steps carry the press and the release.
    void click(const std::string& path) {
        ASSERT_TRUE(engine::scriptedInput().click(path)) << path;
        w.step(2);
    }
    int facades() { return int(w.rt().findObjectsOfType<AdEmpty>().size()); }
};

TEST(FacadeContent, EveryStartableSceneHasExactlyOneFacadeAndTheFirstServesTheRun) {
    // The count is taken in a lambda so that its world is destroyed before the loop builds others.
    const int scenes = [] {
        GameWorld g;
        return int(g.w.rt().scenes().buildList().size());
    }();
    ASSERT_EQ(scenes, 27);
    for (int start = 0; start < scenes; ++start) {
        SCOPED_TRACE("started at scene " + std::to_string(start));
        GameWorld g;
        g.enter(start);
        AdEmpty* first = AdEmpty::Instance.get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(g.w.rt().findPath("AdEmpty"), &first->gameObject());
        EXPECT_TRUE(first->AdTag);
        EXPECT_FALSE(engine::log().enabled());
        // A marker value: a facade copy set to clear the store on waking would wipe it during the
        // loads below.
        engine::store().setInt("level", 9);
        // With 27 scenes the last index is 26, which has no successor, so that start goes back to
        // 25.
        for (int next : {0, 1, 2, start == 26 ? 25 : start + 1}) {
            g.enter(next);
            // One more frame, so that the copy belonging to the new scene has finished removing
            // itself before the count.
            g.w.step();
            EXPECT_EQ(AdEmpty::Instance.get(), first) << "scene " << next;
            EXPECT_EQ(g.facades(), 1) << "scene " << next;
        }
        EXPECT_EQ(engine::store().getInt("level"), 9) << "no copy clears the player's progress";
    }
}

TEST(FacadeContent, ARequestButtonNamesAFacadeOperationOrIsAContentError) {
    test::ContentFolder folder("request-button");
    folder.scene(R"([ { "name": "A", "components": [ { "type": "Button" },
                        { "type": "AdRequestButton", "request": "ADShowNative" } ] },
                      { "name": "B", "components": [ { "type": "Button" },
                        { "type": "AdRequestButton", "request": "ShowMeTheMoney" } ] } ])");
    const auto problems = folder.problems([](engine::Runtime& rt) { installGame(rt); });
    // Object A names a real operation and must pass, so the single problem has to come from B.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("request \"ShowMeTheMoney\" is not an operation of AdEmpty"),
              std::string::npos)
        << problems[0];
}

TEST(FacadeContent, TheHostsResultReachesTheFacadeByItsObjectName) {
    GameWorld g;
    g.enter(0);
    ASSERT_TRUE(g.waitForScene(1));
    int ended = 0;
    AdEmpty::Instance->RewardVideoEndCallback.addListener(nullptr, [&] { ++ended; });
    // The listener was added in scene 1 and has to survive this load along with the facade.
    g.enter(5);
    // Stands in for the pause during a video. The message is delivered although game time is
    // stopped, and handling it sets the scale back to 1.
    engine::time().setTimeScale(0.f);
    engine::host().post({"AdEmpty", "ReceiveRewardFromAndroid", "Reward"});
    g.w.step();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(engine::time().timeScale(), 1.f);
}

TEST(FacadeContent, TheMenusButtonsAskTheFacadeForMoreGamesAndThePrivacyPage) {
    GameWorld g;
    g.enter(0);
    ASSERT_TRUE(g.waitForScene(1));
    g.w.step();
    g.click("Canvas/MoreGamesButton");
    g.click("Canvas/PrivacyButton");
    EXPECT_EQ(g.bridge->methods(), (std::vector<std::string>{"MoreExciting", "YinSiZhengCe"}));
}

TEST(FacadeContent, TheMenusSkinUnlocksForGoodAfterAVideo) {
    const std::string lock = "Canvas/GoldenRifleSkin/UnlockButton";
    const std::string yes = "AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes";
    GameWorld g;
    g.enter(1);
    g.w.step();
    EXPECT_EQ(g.w.rt().findPath(lock)->getComponent<ADButton>()->key, "GoldenRifleSkin");
    g.click(lock);
    g.click(yes);
    // The game stays paused until the host answers, and the skin is unlocked only after that
    // answer.
    EXPECT_EQ(engine::time().timeScale(), 0.f);
    engine::host().post({"AdEmpty", "ReceiveRewardFromAndroid", "Reward"});
    g.w.step(2);
    EXPECT_FALSE(g.w.rt().findPath(lock)->activeSelf());
    EXPECT_EQ(engine::store().getInt("GoldenRifleSkin"), 1);
    // Going through the boot scene builds the menu anew, so a hidden button can only come from the
    // stored key.
    g.enter(0);
    ASSERT_TRUE(g.waitForScene(1));
    g.w.step();
    EXPECT_FALSE(g.w.rt().findPath(lock)->activeSelf()) << "the unlock lasts";
}

TEST(FacadeContent, WithoutAHostTheSkinStaysLockedAndTheGameGoesOn) {
    const std::string lock = "Canvas/GoldenRifleSkin/UnlockButton";
    GameWorld g;
    // Replaced before any click, so the request meets a bridge without Java and ends as a failed
    // video.
    engine::host().setBridge(std::make_unique<engine::NoJavaBridge>());
    g.enter(1);
    g.w.step();
    g.click(lock);
    g.click("AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes");
    // The failed request restores the time scale within the click's own frames, with no answer
    // posted.
    EXPECT_EQ(engine::time().timeScale(), 1.f);
    g.w.step();
    EXPECT_TRUE(g.w.rt().findPath(lock)->activeSelf());
    // Checks for the key itself, not its value: a failed video must not write anything, not even
    // 0.
    EXPECT_FALSE(engine::store().hasKey("GoldenRifleSkin"));
}

std::string runCommand(const std::string& args) {
    return test::runCommand(std::string(LONGSHOT_BINARY) + " " + args).out;
}

TEST(FacadeContent, AHeadlessTraceShowsTheFacadesHostCallsAndLogLines) {
    test::ContentFolder scratch("facade-trace");
    // Each line holds a time, an action and an object path. The dialog opened by the second click
    // must be up before the third can press its button.
    scratch.write("more.input",
                  "0.5 click Canvas/MoreGamesButton\n"
                  "0.7 click Canvas/GoldenRifleSkin/UnlockButton\n"
                  "0.9 click AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes\n");
    const auto trace = scratch.dir() / "t.jsonl";
    // A data folder of its own keeps a previously stored unlock from hiding the button that the
    // script clicks.
    runCommand("play --headless --frames 150 --data-dir " + (scratch.dir() / "data").string() +
               " --input " + (scratch.dir() / "more.input").string() + " --trace " +
               trace.string());
    std::ifstream in(trace);
    std::stringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    std::size_t at = 0;
    // The first two lines are emitted because the log is switched off only after the facade's
    // first activation. Later lines still reach the trace, marked as not emitted.
    for (const char* event :
         {R"("text":"awake()...","emitted":true)", R"("text":"赋值自身instance","emitted":true)",
          R"("text":"销毁自身","emitted":false)", R"("text":"ADShowMoreExciting","emitted":false)",
          R"("ev":"host","call":"MoreExciting","arg":null,"delivered":false)",
          R"("ev":"active","path":"AdEmpty/CustomCanvas/Panel/RewardDialog","value":true)",
          R"("ev":"timeScale","value":0.0)",
          R"("ev":"host","call":"ADShowReward","arg":"Reward","delivered":false)",
          R"("ev":"timeScale","value":1.0)", R"("text":"激励视频播放结束回调","emitted":false)"}) {
        // Each search starts at the previous match, so the events must come in this order, though
        // others may lie between them.
        const std::size_t found = t.find(event, at);
        ASSERT_NE(found, std::string::npos) << event << "\n" << t;
        at = found;
    }
}

}  // namespace
