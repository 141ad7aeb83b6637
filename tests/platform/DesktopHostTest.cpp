/*
 * Checks the host that takes the game's advertisement calls on a desktop: which panels it shows,
 * when it holds them back, how presses reach them and what the game is told. Calls go in through
 * host().call() and over the bridge to DesktopHost; the results are read from its panels, from the
 * trace text and from the messages a Receiver gathers. The bridge has to be installed before the
 * first call, which start() does for the fixture's world. Time is advanced by hand, so long waits
 * need no real waiting.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/Schema.h"
#include "engine/platform/desktop/DesktopHost.h"
#include "engine/platform/Host.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

class Receiver : public Component {
  public:
    std::vector<std::string> got;
    static void describe(Schema<Receiver>& s) {
        // Registers the method under its name, so that a message can be delivered to it by that
        // name.
        s.message("ReceiveRewardFromAndroid", &Receiver::ReceiveRewardFromAndroid);
    }
    void ReceiveRewardFromAndroid(const std::string& arg) { got.push_back(arg); }
};

const Vec2 kScreen{1280.f, 720.f};

struct DesktopHostTest : ::testing::Test {
    test::World w;
    std::ostringstream trace;
    Receiver* receiver = nullptr;
    DesktopHost* desktop = nullptr;

    DesktopHostTest() {
        registerComponent<Receiver>(w.rt().registry(), "Receiver");
        w.rt().trace().open(&trace);
        receiver = &w.add<Receiver>(w.create("AdEmpty"));
    }
    // host() is not tied to a world, so the bridge set last is the one that takes the calls; tests
    // that make another world install that world's bridge in the same way.
    DesktopHost& start(DesktopHostSettings s = {}) {
        desktop = &w.rt().addService<DesktopHost>(w.rt(), s);
        host().setBridge(desktop->makeBridge());
        return *desktop;
    }
    bool traced(const std::string& text) const {
        return trace.str().find(text) != std::string::npos;
    }
};

TEST_F(DesktopHostTest, FullScreenAdvertisementsWaitAfterLaunchAndAfterEachOther) {
    DesktopHostSettings s;
    s.fullScreenInterval = 30;
    s.interactive = true;
    DesktopHost& d = start(s);
    struct Step {
        double at;  // real seconds since launch
        const char* method;
        bool shows;
    };
    // Both full screen calls share one wait of 30 s, counted from launch and then from the last
    // panel. A held call does not start it anew: the one at 55 is held, yet 62 shows, 31 s after
    // the panel at 31.
    const Step steps[] = {
        {1, "ADShowChaPing", false},                                 // at launch
        {29, "ADShowKaiPing", false},                                // still at launch
        {31, "ADShowChaPing", true},  {40, "ADShowChaPing", false},  // 9 s after the last
        {55, "ADShowKaiPing", false}, {62, "ADShowKaiPing", true}};
    for (const Step& st : steps) {
        w.advance(st.at - w.rt().time().realtimeSinceStartup());
        host().call(st.method);
        const HostPanel* p = d.panel(HostPanelKind::FullScreen);
        // A panel counts if this very call put it up: its method matches and it is no older than
        // the call, with 0.01 s of slack for the clock.
        EXPECT_EQ(p && p->method == st.method && p->shownAt >= st.at - 0.01, st.shows)
            << st.method << " at " << st.at;
        // Closed at once, so the next round cannot find this one's panel.
        if (p) d.close(p->id);
    }
    EXPECT_TRUE(
        traced(R"("ev":"hostPanel","action":"hold","call":"ADShowChaPing","why":"launch")"));
    EXPECT_TRUE(
        traced(R"("ev":"hostPanel","action":"hold","call":"ADShowChaPing","why":"interval")"));
    EXPECT_TRUE(
        traced(R"("ev":"hostPanel","action":"show","call":"ADShowKaiPing","panel":"full screen")"));
    // Pacing never touches the call itself: the host was reached every time.
    EXPECT_EQ(d.calls().size(), 6u);
    EXPECT_FALSE(traced(R"("delivered":false)"));
}

TEST_F(DesktopHostTest, ARewardedVideoAnswersAtItsEndOrWhenClosedEarly) {
    struct Case {
        RewardAnswer answer;
        bool closeEarly;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {RewardAnswer::Reward, false, {"Reward"}},
        {RewardAnswer::Fail, false, {"fail"}},
        {RewardAnswer::Never, false, {}},
        {RewardAnswer::Reward, true, {"fail: the video was closed before its end"}},
        {RewardAnswer::Never, true, {}}};
    for (const Case& c : cases) {
        test::World world;
        registerComponent<Receiver>(world.rt().registry(), "Receiver");
        auto& r = world.add<Receiver>(world.create("AdEmpty"));
        DesktopHostSettings s;
        s.rewardAnswer = c.answer;
        s.rewardSeconds = 5;
        auto& d = world.rt().addService<DesktopHost>(world.rt(), s);
        host().setBridge(d.makeBridge());
        world.rt().time().setTimeScale(0.f);  // the game pauses for the video; the video plays on
        host().call("ADShowReward", "宝箱激励");
        ASSERT_TRUE(d.panel(HostPanelKind::RewardedVideo));
        EXPECT_EQ(d.panel(HostPanelKind::RewardedVideo)->detail, "宝箱激励");
        if (c.closeEarly) {
            world.advance(2);
            EXPECT_TRUE(d.press(
                d.closeControl(d.panel(HostPanelKind::RewardedVideo)->id, kScreen)->center(),
                kScreen));
        } else {
            // 4.9 s is just short of the 5 s video; the 0.2 s below takes it to 5.1, past the end.
            world.advance(4.9);
            EXPECT_TRUE(r.got.empty());
        }
        world.advance(0.2);
        EXPECT_EQ(r.got, c.expected) << int(c.answer) << c.closeEarly;
        EXPECT_FALSE(d.panel(HostPanelKind::RewardedVideo));
        world.advance(10);
        EXPECT_EQ(r.got, c.expected) << "answered once";
        // An answer is either the exact word Reward or a text containing fail, so the two cannot
        // be confused.
        for (const std::string& text : r.got)
            EXPECT_TRUE(text == "Reward" || text.find("fail") != std::string::npos);
    }
}

TEST_F(DesktopHostTest, ASecondVideoWhileOnePlaysFailsAtOnceAndTheFirstStillEnds) {
    DesktopHostSettings s;
    s.rewardSeconds = 3;
    start(s);
    host().call("ADShowReward", "Reward");
    w.advance(1);
    host().call("ADShowReward", "宝箱激励");
    w.step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"fail: another video is playing"}));
    // With the 1 s and the step before, a little over 3.1 s have passed since the first video
    // began, so the refused call neither restarted nor ended it.
    w.advance(2.1);
    EXPECT_EQ(receiver->got,
              (std::vector<std::string>{"fail: another video is playing", "Reward"}));
}

TEST_F(DesktopHostTest, PanelsTakePressesUntilClosedOrCloseThemselvesWithNoPlayer) {
    DesktopHostSettings s;
    s.interactive = true;
    s.fullScreenInterval = 0;
    DesktopHost& d = start(s);
    EXPECT_FALSE(d.press({640, 360}, kScreen));  // nothing shown: the press is the game's
    host().call("ADShowBanner");
    EXPECT_FALSE(d.modal());
    EXPECT_FALSE(d.press({640, 30}, kScreen));
    host().call("ADShowNative");
    host().call("YinSiZhengCe");
    ASSERT_TRUE(d.modal());
    // With interactive set, panels do not time out: banner, native and page are still up a minute
    // later.
    w.advance(60);
    EXPECT_TRUE(d.press({20, 20}, kScreen));  // beside every close control: taken, nothing closes
    EXPECT_EQ(d.panels().size(), 3u);
    // The id is copied first, as closing removes the panel it is read from.
    const int page = d.panel(HostPanelKind::Page)->id;
    EXPECT_TRUE(d.press(d.closeControl(page, kScreen)->center(), kScreen));
    EXPECT_FALSE(d.panel(HostPanelKind::Page));
    const int native = d.panel(HostPanelKind::Native)->id;
    EXPECT_TRUE(d.press(d.closeControl(native, kScreen)->center(), kScreen));
    EXPECT_FALSE(d.modal());
    EXPECT_TRUE(d.panel(HostPanelKind::Banner));
    host().call("DisableShowBanner");
    host().call("ADShowBanner");
    EXPECT_FALSE(d.panel(HostPanelKind::Banner));
    // Enabling brings the banner back by itself, without another ADShowBanner.
    host().call("EnableShowBanner");
    EXPECT_TRUE(d.panel(HostPanelKind::Banner));

    // Headless nobody closes them: they go after a while, the video excepted.
    test::World headless;
    // With default settings the native panel closes itself within 3.5 s, unlike in the interactive
    // part above.
    auto& h = headless.rt().addService<DesktopHost>(headless.rt(), DesktopHostSettings{});
    host().setBridge(h.makeBridge());
    host().call("ADShowNative");
    host().call("ADShowReward", "Reward");
    headless.advance(3.5);
    EXPECT_FALSE(h.panel(HostPanelKind::Native));
    EXPECT_TRUE(h.panel(HostPanelKind::RewardedVideo));
}

TEST_F(DesktopHostTest, NativeRulesAdvertisementsOffAndTheTwoFields) {
    DesktopHostSettings s;
    s.interactive = true;
    s.nativeInterval = 10;
    s.nativeEvery = 3;
    s.platformName = "mi";
    s.enableAD = false;
    DesktopHost& d = start(s);
    EXPECT_EQ(host().staticStringField("platformName"), "mi");
    EXPECT_FALSE(host().activityBoolField("EnableAD"));
    // The fields differ in kind, a static string and an activity bool; asking for one through the
    // other's accessor throws.
    EXPECT_THROW(host().staticStringField("EnableAD"), JavaError);
    EXPECT_THROW(host().activityBoolField("platformName"), JavaError);

    host().call("ADShowNative");
    EXPECT_FALSE(d.panel(HostPanelKind::Native));  // advertisements are off
    host().call("OpenAD");
    EXPECT_TRUE(host().activityBoolField("EnableAD"));
    host().call("ADShowNative_IntervalTime");
    ASSERT_TRUE(d.panel(HostPanelKind::Native));
    host().call("DestroyNativeAd");
    EXPECT_FALSE(d.panel(HostPanelKind::Native));
    // 5 s are too few for the interval of 10; the 6 s below make 11 since the last panel, and the
    // held call in between does not restart the wait.
    w.advance(5);
    host().call("ADShowNative_IntervalTime");
    EXPECT_FALSE(d.panel(HostPanelKind::Native));
    w.advance(6);
    host().call("ADShowNative_IntervalTime");
    EXPECT_TRUE(d.panel(HostPanelKind::Native));
    host().call("DestroyNativeAd");

    std::string shown;
    for (int i = 1; i <= 6; ++i) {
        host().call("ADShowNative_IntervalNumber");
        // With nativeEvery at 3, calls 3 and 6 show. Destroying the panel after each call keeps an
        // old one from being read as new.
        shown += d.panel(HostPanelKind::Native) ? '1' : '0';
        host().call("DestroyNativeAd");
    }
    EXPECT_EQ(shown, "001001");

    host().call("CloseAD");
    EXPECT_FALSE(host().activityBoolField("EnableAD"));
    host().call("ADShowReward", "Reward");  // a video the player asked for still plays
    EXPECT_TRUE(d.panel(HostPanelKind::RewardedVideo));

    // An unknown name, a missing argument and an argument too many are all refused with an
    // exception, and the unknown call is still traced as not delivered.
    EXPECT_THROW(host().call("ADShowSomething"), JavaError);
    EXPECT_THROW(host().call("ADShowReward"), JavaError);
    EXPECT_THROW(host().call("ADShowNative", "Reward"), JavaError);
    EXPECT_TRUE(traced(R"("call":"ADShowSomething","arg":null,"delivered":false)"));
}

TEST_F(DesktopHostTest, TheVideoIsDrawnAsACountdownWithACloseControl) {
    DesktopHostSettings s;
    s.rewardSeconds = 5;
    DesktopHost& d = start(s);
    host().call("ADShowReward", "宝箱激励");
    auto texts = [&] {
        std::vector<std::string> out;
        for (const OverlayShape& shape : d.overlay(kScreen))
            if (!shape.text.empty()) out.push_back(shape.text);
        return out;
    };
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"Rewarded video: 宝箱激励", "Reward in 5 s", "close"}));
    w.advance(2.5);
    // 2.5 s are left and the count is rounded up, so it reads 3.
    EXPECT_EQ(texts()[1], "Reward in 3 s");
    const std::vector<OverlayShape> shapes = d.overlay(kScreen);
    // The close control comes last and has the very rectangle in which presses are taken. The
    // sheet over the whole screen comes first in the list, ahead of the texts.
    EXPECT_EQ(shapes.back().rect,
              *d.closeControl(d.panel(HostPanelKind::RewardedVideo)->id, kScreen));
    EXPECT_EQ(shapes.front().rect, (Rect{{0, 0}, kScreen}));  // the game shows dimmed behind
    EXPECT_LT(shapes.front().color.w, 1.f);
}

}  // namespace
