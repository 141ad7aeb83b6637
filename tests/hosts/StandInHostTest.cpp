#include <gtest/gtest.h>

#include <sstream>

#include "app/hosts/DesktopHost.h"
#include "engine/content/Content.h"
#include "engine/content/Schema.h"
#include "engine/platform/Host.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/Game.h"
#include "tests/support/World.h"
#include "tests/ui/UiScene.h"

using namespace engine;
using namespace hosts;

namespace {

// Collects the answers sent back to the game, in order of arrival. The message is registered by
// name in describe, and the tests put the component on an object called AdEmpty.
class Receiver : public Component {
  public:
    std::vector<std::string> got;
    static void describe(Schema<Receiver>& s) {
        s.message("ReceiveRewardFromAndroid", &Receiver::ReceiveRewardFromAndroid);
    }
    void ReceiveRewardFromAndroid(const std::string& arg) { got.push_back(arg); }
};

const Vec2 kScreen{1280.f, 720.f};

// Adds the service to the given world, then connects the global host to its bridge and overlay. A
// later install takes the host over, which is how a test with a second world directs its calls
// there.
DesktopHost& install(test::World& w, StandInSettings s) {
    auto& d = w.rt().addService<DesktopHost>(w.rt(), s);
    host().setBridge(d.rules().makeBridge());
    host().setOverlay(&d);
    return d;
}

// Keeps the drawing order, so tests can compare the result by position; shapes without text are
// left out.
std::vector<std::string> texts(const DesktopHost& d) {
    std::vector<std::string> out;
    for (const OverlayShape& shape : d.overlay(kScreen))
        if (!shape.text.empty()) out.push_back(shape.text);
    return out;
}

struct StandInHostTest : ::testing::Test {
    test::World w;
    std::ostringstream trace;
    Receiver* receiver = nullptr;
    DesktopHost* desktop = nullptr;

    StandInHostTest() {
        registerComponent<Receiver>(w.rt().registry(), "Receiver");
        // The trace is opened before any host is installed, so traced() can find events from the
        // first call onward.
        w.rt().trace().open(&trace);
        receiver = &w.add<Receiver>(w.create("AdEmpty"));
    }
    // desktop is null until this runs, and rules() reads through it, so a test calls start before
    // either.
    DesktopHost& start(StandInSettings s = {}) { return *(desktop = &install(w, s)); }
    StandInHost& rules() { return desktop->rules(); }
    // Searches everything traced so far: a match shows that the event happened, not when or how
    // often.
    bool traced(const std::string& text) const {
        return trace.str().find(text) != std::string::npos;
    }
};

TEST_F(StandInHostTest, EveryHostMethodOfTheTableIsHandledAsItsStandInColumnSays) {
    StandInSettings s;
    // With no hold, no intervals and a native card on every count, each request opens its panel at
    // once, and the loop need not advance time.
    s.fullScreenHold = 0;
    s.fullScreenInterval = s.nativeInterval = 0;
    s.nativeEvery = 1;
    s.interactive = true;
    start(s);
    for (const HostRequest& r : kHostRequests) {
        const std::size_t calls = rules().calls().size();
        // The argument has to agree with the table; the calls after the loop show that a missing
        // or an unwanted one throws.
        if (r.argument == HostArgument::None)
            EXPECT_NO_THROW(host().call(r.method)) << r.method;
        else
            EXPECT_NO_THROW(host().call(r.method, "Reward")) << r.method;
        EXPECT_EQ(rules().calls().size(), calls + 1) << r.method;
        // Stays empty for rows that open no panel of these kinds; for them it is enough that the
        // call does not throw and is recorded once.
        std::optional<HostPanelKind> kind;
        switch (r.standIn) {
            case StandIn::FullScreen:
                kind = HostPanelKind::FullScreen;
                break;
            case StandIn::Banner:
                kind = HostPanelKind::Banner;
                break;
            // The native rows differ in when a card may show, not in the panel they open.
            case StandIn::Native:
            case StandIn::NativeByTime:
            case StandIn::NativeByCount:
                kind = HostPanelKind::Native;
                break;
            case StandIn::Page:
                kind = HostPanelKind::Page;
                break;
            case StandIn::Notice:
            // Switching advertisements off or on is announced to the player by a notice too.
            case StandIn::AdsOff:
            case StandIn::AdsOn:
                kind = HostPanelKind::Notice;
                break;
            case StandIn::RewardedVideo:
                kind = HostPanelKind::RewardedVideo;
                break;
            default:
                break;
        }
        if (kind) {
            const HostPanel* p = rules().panel(*kind);
            ASSERT_TRUE(p) << r.method;
            // A panel of this kind may remain from an earlier row, so method and title have to
            // prove that this call opened it.
            EXPECT_EQ(p->method, r.method);
            EXPECT_EQ(p->title, r.title);
        }
        // Advertisements are switched on again at once, or the later advertisement rows would open
        // nothing.
        if (r.standIn == StandIn::AdsOff) host().call(hostRequest("OpenAD").method);
        // Each placeholder names itself, so nobody takes it for a broken screen.
        if (kind && *kind != HostPanelKind::Notice) {
            const auto all = texts(*desktop);
            EXPECT_NE(std::find_if(all.begin(), all.end(),
                                   [&](const std::string& t) {
                                       return t.find(std::string("广告位 · ") + r.method) !=
                                              std::string::npos;
                                   }),
                      all.end())
                << r.method;
        }
    }
    // An unknown method, a missing argument and an unwanted argument each throw; the unknown call
    // is still traced, marked as not delivered.
    EXPECT_THROW(host().call("ADShowSomething"), JavaError);
    EXPECT_THROW(host().call("ADShowReward"), JavaError);
    EXPECT_THROW(host().call("ADShowNative", "Reward"), JavaError);
    EXPECT_TRUE(traced(R"("call":"ADShowSomething","arg":null,"delivered":false)"));
}

TEST_F(StandInHostTest, AFullScreenAdvertisementShowsAfterItsHoldAndOnlyOneIsDue) {
    StandInSettings s;
    s.fullScreenInterval = 10;
    s.fullScreenHold = 3;
    s.interactive = true;
    start(s);
    // Launch counts as the start of the first interval, so 12 seconds puts the next call past the
    // 10 it has to wait.
    w.advance(12);
    host().call("ADShowChaPing");
    // In the trace, "wait" means the panel will show after the delay given, while "hold" means the
    // call is refused for the reason given.
    EXPECT_TRUE(traced(
        R"("ev":"hostPanel","action":"wait","call":"ADShowChaPing","panel":"full screen","seconds":3.0)"));
    host().call("ADShowKaiPing");
    EXPECT_TRUE(
        traced(R"("ev":"hostPanel","action":"hold","call":"ADShowKaiPing","why":"one is due")"));
    w.rt().time().setTimeScale(0.f);  // the host's clock is real time, whatever the game does
    // 12 + 2.9 = 14.9 is just short of the showing due at 12 + 3 = 15; the 0.2 that follows
    // carries the clock past it.
    w.advance(2.9);
    EXPECT_FALSE(rules().panel(HostPanelKind::FullScreen));
    EXPECT_FALSE(desktop->modal()) << "nothing covers the game during the hold";
    w.advance(0.2);
    const HostPanel* p = rules().panel(HostPanelKind::FullScreen);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->method, "ADShowChaPing");
    // The tolerance is there because a panel shows on a frame, which need not fall at exactly 15
    // seconds.
    EXPECT_NEAR(p->shownAt, 15.0, 0.05);
    rules().close(p->id);

    // The interval counts from the showing; advertisements switched off in a hold stay away.
    w.advance(9);
    // The clock is near 24.1, short of 15 + 10 = 25, so this call is refused. After 1.5 more it is
    // near 25.6 and the next call starts its hold.
    host().call("ADShowChaPing");
    EXPECT_TRUE(
        traced(R"("ev":"hostPanel","action":"hold","call":"ADShowChaPing","why":"interval")"));
    w.advance(1.5);
    host().call("ADShowChaPing");
    host().call("CloseAD");
    // Four seconds outlast the hold of 3, so a panel that was merely delayed would be up by now.
    w.advance(4);
    EXPECT_FALSE(rules().panel(HostPanelKind::FullScreen));
    EXPECT_TRUE(traced(
        R"("ev":"hostPanel","action":"hold","call":"ADShowChaPing","why":"advertisements off")"));
}

TEST_F(StandInHostTest, FullScreenAndNativeAdvertisementsArePacedAfterLaunchAndEachOther) {
    StandInSettings s;
    s.fullScreenInterval = s.nativeInterval = 30;
    s.fullScreenHold = 0;
    s.interactive = true;
    start(s);
    struct Step {
        double at;  // real seconds since launch
        const char* method;
        HostPanelKind kind;
        bool shows;
    };
    const auto full = HostPanelKind::FullScreen, native = HostPanelKind::Native;
    // Each kind is paced by itself: the native card shows at 32 although a full-screen one showed
    // at 31. Only a showing restarts an interval, not a refused call: the full-screen call at 62
    // comes 31 seconds after the last showing but only 22 after the refusal at 40, and it shows.
    const Step steps[] = {
        {1, "ADShowChaPing", full, false},   {1, "ADShowNative", native, false},  // launch
        {29, "ADShowKaiPing", full, false},  {31, "ADShowChaPing", full, true},
        {32, "ADShowNative", native, true},  {40, "ADShowChaPing", full, false},
        {45, "ADShowNative", native, false}, {55, "ADShowNative_IntervalTime", native, false},
        {62, "ADShowKaiPing", full, true},   {63, "ADShowNative_IntervalTime", native, true}};
    for (const Step& st : steps) {
        // Steps hold absolute times while advance takes a difference, so the table has to stay in
        // ascending order.
        w.advance(st.at - w.rt().time().realtimeSinceStartup());
        host().call(st.method);
        const HostPanel* p = rules().panel(st.kind);
        // A panel counts only if this very call opened it: the method must match and shownAt must
        // not lie before the step, give or take 0.01.
        EXPECT_EQ(p && p->method == st.method && p->shownAt >= st.at - 0.01, st.shows)
            << st.method << " at " << st.at;
        // Closing clears the way for the next step without resetting the pacing: the full-screen
        // call at 40 is refused although the panel of 31 is closed.
        if (p) rules().close(p->id);
    }
    EXPECT_TRUE(traced(R"("ev":"hostPanel","action":"hold","call":"ADShowNative","why":"launch")"));
    EXPECT_TRUE(
        traced(R"("ev":"hostPanel","action":"hold","call":"ADShowNative","why":"interval")"));
    // Pacing never touches the call itself: the host was reached every time.
    EXPECT_EQ(rules().calls().size(), std::size(steps));
    EXPECT_FALSE(traced(R"("delivered":false)"));
}

TEST_F(StandInHostTest, ARewardedVideoAnswersAtItsEndOrWhenClosedEarlyWithANotice) {
    struct Case {
        RewardAnswer answer;
        bool closeEarly;
        // Everything the receiver gets in the whole case, so an empty list means that the game is
        // left without an answer.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {RewardAnswer::Reward, false, {"Reward"}},
        {RewardAnswer::Fail, false, {"fail"}},
        {RewardAnswer::Never, false, {}},
        {RewardAnswer::Reward, true, {"fail: the video was closed before its end"}},
        {RewardAnswer::Never, true, {}}};
    for (const Case& c : cases) {
        // Each case has its own world and receiver, so no answer or panel carries over from the
        // case before.
        test::World world;
        registerComponent<Receiver>(world.rt().registry(), "Receiver");
        auto& r = world.add<Receiver>(world.create("AdEmpty"));
        StandInSettings s;
        s.rewardAnswer = c.answer;
        s.rewardSeconds = 5;
        DesktopHost& d = install(world, s);
        world.rt().time().setTimeScale(0.f);  // the game pauses for the video; the video plays on
        host().call("ADShowReward", "宝箱激励");
        const HostPanel* video = d.rules().panel(HostPanelKind::RewardedVideo);
        ASSERT_TRUE(video);
        EXPECT_EQ(video->detail, "宝箱激励");
        if (c.closeEarly) {
            world.advance(2);
            // Closes the video at 2 of its 5 seconds by pressing its control, as a player would.
            // The notice appears even in the case where the answer is Never.
            EXPECT_TRUE(d.press(d.closeControl(video->id, kScreen)->center(), kScreen));
            const HostPanel* notice = d.rules().panel(HostPanelKind::Notice);
            ASSERT_TRUE(notice);
            EXPECT_EQ(notice->title, "未看完视频，没有获得奖励");
        } else {
            // 4.9 seconds is just before the end of the 5 second video, and the 0.2 below passes
            // it, so the answer is pinned to the end.
            world.advance(4.9);
            EXPECT_TRUE(r.got.empty());
        }
        world.advance(0.2);
        EXPECT_EQ(r.got, c.expected) << int(c.answer) << c.closeEarly;
        EXPECT_FALSE(d.rules().panel(HostPanelKind::RewardedVideo));
        if (!c.closeEarly) {
            EXPECT_FALSE(d.rules().panel(HostPanelKind::Notice));
        }
        // Long enough to catch a second answer and to outlast the notice of an early close.
        world.advance(10);
        EXPECT_EQ(r.got, c.expected) << "answered once";
        EXPECT_FALSE(d.rules().panel(HostPanelKind::Notice)) << "the notice goes by itself";
    }
}

TEST_F(StandInHostTest, ASecondVideoWhileOnePlaysFailsAtOnceAndTheFirstStillEnds) {
    StandInSettings s;
    s.rewardSeconds = 3;
    start(s);
    host().call("ADShowReward", "Reward");
    w.advance(1);
    host().call("ADShowReward", "宝箱激励");
    // The refusal has to arrive while the first video is still running, long before its end at 3
    // seconds.
    w.step();
    EXPECT_EQ(receiver->got, (std::vector<std::string>{"fail: another video is playing"}));
    // 1 + 2.1 passes the 3 second end of the first video; its reward arrives after the refusal,
    // neither lost nor replaced by it.
    w.advance(2.1);
    EXPECT_EQ(receiver->got,
              (std::vector<std::string>{"fail: another video is playing", "Reward"}));
}

TEST_F(StandInHostTest, PanelsOverTheGameTakePressesUntilClosedOrCloseThemselvesWithNoPlayer) {
    StandInSettings s;
    // Interactive panels wait for a press: the page below is still open after a minute, while the
    // one in the second world, which leaves this unset, goes within 3.5 seconds.
    s.interactive = true;
    s.fullScreenInterval = s.nativeInterval = 0;
    DesktopHost& d = start(s);
    EXPECT_FALSE(d.press({640, 360}, kScreen));  // nothing shown: the press is the game's
    host().call("ADShowBanner");
    EXPECT_FALSE(d.modal());
    EXPECT_FALSE(d.press({640, 30}, kScreen));
    host().call("ADShowNative");
    EXPECT_FALSE(d.modal()) << "a native card covers no more than its own place";
    host().call("YinSiZhengCe");
    ASSERT_TRUE(d.modal());
    {
        // The page lies over the card, dimming it with the game.
        const auto shapes = d.overlay(kScreen);
        // The list is in drawing order, so a lower index lies beneath. The first rectangle that
        // covers the whole screen is taken as the dimming one.
        std::size_t card = shapes.size(), dim = shapes.size();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            if (shapes[i].text == "广告位 · ADShowNative") card = i;
            if (shapes[i].rect == Rect{{0, 0}, kScreen} && dim == shapes.size()) dim = i;
        }
        EXPECT_LT(card, dim);
    }
    w.advance(60);
    EXPECT_TRUE(d.press({20, 700}, kScreen));  // beside every close control: taken, nothing closes
    // The banner, the card and the page: neither the minute nor the press beside their controls
    // has closed one of them.
    EXPECT_EQ(rules().panels().size(), 3u);
    const int page = rules().panel(HostPanelKind::Page)->id;
    EXPECT_TRUE(d.press(d.closeControl(page, kScreen)->center(), kScreen));
    EXPECT_FALSE(rules().panel(HostPanelKind::Page));
    EXPECT_FALSE(d.modal());
    // Disabling takes away the banner already shown and also keeps the next call from showing one.
    host().call("DisableShowBanner");
    host().call("ADShowBanner");
    EXPECT_FALSE(rules().panel(HostPanelKind::Banner));
    // Enabling alone brings the banner back; no further ADShowBanner is needed.
    host().call("EnableShowBanner");
    EXPECT_TRUE(rules().panel(HostPanelKind::Banner));

    // Headless nobody closes them: pages go after a while; the video and the card stay.
    test::World headless;
    StandInSettings quiet;
    quiet.nativeInterval = 0;
    DesktopHost& h = install(headless, quiet);
    host().call("ADShowNative");
    host().call("YinSiZhengCe");
    host().call("ADShowReward", "Reward");
    // Outlasts the page but not a video of default length, so the video is still expected here.
    headless.advance(3.5);
    EXPECT_FALSE(h.rules().panel(HostPanelKind::Page));
    EXPECT_TRUE(h.rules().panel(HostPanelKind::Native));
    EXPECT_TRUE(h.rules().panel(HostPanelKind::RewardedVideo));
}

TEST_F(StandInHostTest, CountRuleAdvertisementsOffAndTheTwoFields) {
    StandInSettings s;
    s.interactive = true;
    s.nativeInterval = 0;
    s.nativeEvery = 3;
    s.platformName = "mi";
    s.enableAD = false;
    start(s);
    EXPECT_EQ(host().staticStringField("platformName"), "mi");
    EXPECT_FALSE(host().activityBoolField("EnableAD"));
    // Each field answers only to its own accessor; asking for it through the other one throws, as
    // an unknown method does.
    EXPECT_THROW(host().staticStringField("EnableAD"), JavaError);
    EXPECT_THROW(host().activityBoolField("platformName"), JavaError);

    host().call("ADShowNative");
    EXPECT_FALSE(rules().panel(HostPanelKind::Native));  // advertisements are off
    // Overrides the enableAD setting that the host started with, and the field the game reads
    // follows.
    host().call("OpenAD");
    EXPECT_TRUE(host().activityBoolField("EnableAD"));
    std::string shown;
    // Refused calls count as well: with nativeEvery at 3, calls 3 and 6 show a card, which gives
    // 001001.
    for (int i = 1; i <= 6; ++i) {
        host().call("ADShowNative_IntervalNumber");
        shown += rules().panel(HostPanelKind::Native) ? '1' : '0';
        // Removes a card that was shown, or it would still be found after the next call and add a
        // false 1.
        host().call("DestroyNativeAd");
    }
    EXPECT_EQ(shown, "001001");

    host().call("CloseAD");
    EXPECT_FALSE(host().activityBoolField("EnableAD"));
    host().call("ADShowReward", "Reward");  // a video the player asked for still plays
    EXPECT_TRUE(rules().panel(HostPanelKind::RewardedVideo));
}

TEST_F(StandInHostTest, TheVideoIsDrawnAsACountdownThatNamesItsPlaceholder) {
    StandInSettings s;
    s.rewardSeconds = 5;
    DesktopHost& d = start(s);
    host().call("ADShowReward", "宝箱激励");
    // Drawing order: the title with the argument of the call, the placeholder's name, the
    // countdown and the close label.
    EXPECT_EQ(texts(d), (std::vector<std::string>{"激励视频: 宝箱激励", "广告位 · ADShowReward",
                                                  "5 秒后获得奖励", "关闭"}));
    w.advance(2.5);
    // With 5 - 2.5 = 2.5 seconds left the text reads 3, so the player sees whole seconds.
    EXPECT_EQ(texts(d)[2], "3 秒后获得奖励");
    const std::vector<OverlayShape> shapes = d.overlay(kScreen);
    // The close control is drawn last, on top of the rest, and what is drawn must be the same
    // rectangle that takes the press.
    EXPECT_EQ(shapes.back().rect,
              *d.closeControl(rules().panel(HostPanelKind::RewardedVideo)->id, kScreen));
    EXPECT_EQ(shapes.front().rect, (Rect{{0, 0}, kScreen}));  // the game shows dimmed behind
    EXPECT_LT(shapes.front().color.w, 1.f);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one ending at
// x = 100 may touch another starting there.
bool overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(NativeCard, LiesAlongTheBottomEdgeOverNoButtonAndTakesOnlyItsClosePresses) {
    test::UiScene ui;
    StandInSettings s;
    s.interactive = true;
    s.nativeInterval = 0;
    DesktopHost& d = install(ui.w, s);
    // One card is opened before the loop and stays open; nativeCard then finds its place afresh
    // among the buttons present in each layout.
    host().call("ADShowNative");
    struct Layout {
        const char* name;
        std::vector<Vec2> buttons;  // centres of 100 x 100 buttons
    };
    const Layout layouts[] = {
        {"no buttons", {}},
        {"a row along the bottom middle", {{540, 60}, {640, 60}, {740, 60}}},
        {"buttons in both bottom corners", {{60, 60}, {1220, 60}}},
        {"a bottom row everywhere but the left",
         {{520, 50}, {660, 50}, {800, 50}, {940, 50}, {1080, 50}, {1220, 50}}},
        {"a row just above the bottom edge", {{300, 130}, {640, 130}, {980, 130}}},
        {"only narrow gaps, as in the menu", {{60, 50}, {420, 50}, {860, 50}, {1220, 50}}},
    };
    for (const Layout& l : layouts) {
        std::vector<GameObject*> made;
        for (Vec2 c : l.buttons) made.push_back(&ui.makeButton("B", c).gameObject());
        const auto card = d.nativeCard(kScreen);
        ASSERT_TRUE(card) << l.name;
        // The y axis points up, so 0 is the bottom edge of the screen.
        EXPECT_EQ(card->min.y, 0.f) << l.name;
        // At least 1280 * 0.15 = 192 wide. The narrow layout has gaps of 260, 340 and 260 between
        // its buttons, so a card of that width still fits.
        EXPECT_GE(card->size().x, kScreen.x * 0.15f) << l.name;
        for (Vec2 c : l.buttons)
            EXPECT_FALSE(overlaps(*card, Rect{c - Vec2(50.f), c + Vec2(50.f)})) << l.name;
        // A press on the card itself is the game's; its close control is the card's.
        EXPECT_FALSE(d.press(card->center() - Vec2(card->size().x * 0.3f, 0.f), kScreen));
        const int id = d.rules().panel(HostPanelKind::Native)->id;
        const auto close = d.closeControl(id, kScreen);
        ASSERT_TRUE(close);
        // The close control has to lie within the card, since it is the only part of it that takes
        // presses.
        EXPECT_TRUE(card->contains(close->min) && card->contains(close->max)) << l.name;
        // The buttons have to be gone, and a step run, before the next layout, or they would still
        // stand in the card's way.
        for (GameObject* o : made) ui.w.rt().destroy(*o);
        ui.w.step();
    }
    // With the bottom edge full of buttons the card waits, undrawn, until there is room.
    std::vector<GameObject*> row;
    // Centres 110 apart leave gaps of 10 between buttons 100 wide, far below the 192 asked for
    // above.
    for (float x = 50.f; x < 1280.f; x += 110.f)
        row.push_back(&ui.makeButton("R", {x, 50}).gameObject());
    EXPECT_FALSE(d.nativeCard(kScreen));
    EXPECT_TRUE(texts(d).empty());
    EXPECT_FALSE(d.press({640, 50}, kScreen));
    for (GameObject* o : row) ui.w.rt().destroy(*o);
    ui.w.step();
    // The panel stayed open while it had no place, so it can be found and closed as soon as the
    // row is gone.
    const int id = d.rules().panel(HostPanelKind::Native)->id;
    EXPECT_TRUE(d.press(d.closeControl(id, kScreen)->center(), kScreen));
    EXPECT_FALSE(d.rules().panel(HostPanelKind::Native));
}

// The game's own screens: wherever the player is, the card finds room beside every button.
TEST(NativeCard, FindsRoomOverNoButtonOnEveryScreenOfTheGame) {
    struct Screen {
        int scene;
        const char* panel;  // shown over the scene, or null
        Vec2 size;
    };
    // Gathers 26 scenes at the usual size, 3 panels at 3 sizes, 2 menu panels at 2 sizes and the
    // bare menu at 2 more: 41 screens.
    std::vector<Screen> screens;
    for (int scene = 1; scene <= 26; ++scene) screens.push_back({scene, nullptr, kScreen});
    for (const char* panel : {"Canvas/Win", "Canvas/GameOver", "Canvas/PausePanel/Overlay"})
        for (Vec2 size : {kScreen, Vec2(960.f, 540.f), Vec2(720.f, 1280.f)})
            screens.push_back({2, panel, size});
    for (const char* panel : {"Canvas/LevelMap", "Canvas/Settings"})
        for (Vec2 size : {kScreen, Vec2(720.f, 1280.f)}) screens.push_back({1, panel, size});
    for (Vec2 size : {Vec2(960.f, 540.f), Vec2(720.f, 1280.f)})
        screens.push_back({1, nullptr, size});
    for (const Screen& sc : screens) {
        const std::string where =
            "scene " + std::to_string(sc.scene) + " " + (sc.panel ? sc.panel : "") + " at " +
            std::to_string(int(sc.size.x)) + "x" + std::to_string(int(sc.size.y));
        // Game state does not belong to a world, so it is reset before each screen and once more
        // at the end for the tests that follow.
        resetGameState();
        test::World w{test::World::contentDir()};
        installGame(w.rt());
        ASSERT_TRUE(engine::content().attach());
        // The button rectangles compared below come from the event system, so it needs the same
        // size that nativeCard is asked about.
        w.rt().service<EventSystem>()->setScreenSize(int(sc.size.x), int(sc.size.y));
        StandInSettings s;
        s.nativeInterval = 0;
        DesktopHost& d = install(w, s);
        w.rt().scenes().load(sc.scene);
        w.step(3);
        if (sc.panel) {
            GameObject* panel = w.rt().findPath(sc.panel);
            ASSERT_TRUE(panel) << where;
            // The panel is switched on directly, without playing up to it, and the step after it
            // lets the scene take in the change before the card is placed.
            panel->setActive(true);
            w.step();
        }
        host().call("ADShowNative");
        const auto card = d.nativeCard(sc.size);
        ASSERT_TRUE(card) << where;
        const auto& events = *w.rt().service<EventSystem>();
        int buttons = 0;
        for (const Button* b : w.rt().findObjectsOfType<Button>()) {
            ++buttons;
            EXPECT_FALSE(overlaps(*card, events.screenRect(b->gameObject())))
                << where << ": " << b->gameObject().name();
        }
        // Without a button the loop above would compare nothing and the screen would pass
        // unchecked.
        EXPECT_GT(buttons, 0) << where;
    }
    resetGameState();
}

}  // namespace
