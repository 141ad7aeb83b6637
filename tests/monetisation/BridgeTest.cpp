/*
 * Follows a request from the game to the Java host: a call on the facade or on AdvertisingSystem
 * may write a log line, then calls a method on the bridge. A fake bridge records the calls that
 * get through and can be told to lack a method or to throw from it. Requests swallow such
 * failures, with ADShowReward reporting them as false, while reading a host field passes the
 * exception on. Without a Java runtime, the trace is what shows that a request was made.
 */
#include <gtest/gtest.h>

#include "game/monetisation/AdvertisingSystem.h"
#include "tests/monetisation/MonetisationWorld.h"

namespace {

using test::HostCall;

struct BridgeTest : ::testing::Test {
    test::MonetisationWorld m;
    BridgeTest() { m.enter(1); }
    /// The lines logged and the host calls made while `fn` runs.
    std::pair<std::vector<std::string>, std::vector<HostCall>> during(
        const std::function<void()>& fn) {
        // New entries are appended to both lists, so the sizes before the call mark where they
        // begin. fn must not clear the lists.
        const std::size_t lines = m.w.logs().size(), calls = m.bridge->calls.size();
        fn();
        std::vector<std::string> logged;
        for (std::size_t i = lines; i < m.w.logs().size(); ++i)
            logged.push_back(m.w.logs()[i].text);
        return {logged, {m.bridge->calls.begin() + long(calls), m.bridge->calls.end()}};
    }
};

TEST_F(BridgeTest, EveryRequestWritesItsLogLineAndCallsItsHostMethod) {
    AdEmpty& ad = m.facade();
    struct Case {
        const char* name;
        std::function<void()> request;
        // In the order they are logged; empty for requests that log nothing, such as ADShowQuit.
        std::vector<std::string> lines;
        // The host method can differ from the request: ADShowMoreExciting calls MoreExciting,
        // SignoutOnlyAccount calls SignOutOnlyAccount and Btn_CloseNativeAd calls DestroyNativeAd.
        // These names have to match the host's exactly.
        HostCall call;
    };
    using V = std::vector<std::string>;
    // A _Static entry and its instance twin expect the same line and call, so both ways in stay
    // interchangeable.
    const Case cases[] = {
        {"ADShowKaiPing", [&] { ad.ADShowKaiPing(); }, V{"ADShowKaiPing"}, {"ADShowKaiPing"}},
        {"ADShowKaiPing_Static",
         [] { AdEmpty::ADShowKaiPing_Static(); },
         V{"ADShowKaiPing"},
         {"ADShowKaiPing"}},
        {"ADShowBanner", [&] { ad.ADShowBanner(); }, V{"ADShowBanner"}, {"ADShowBanner"}},
        {"ADShowBanner_Static",
         [] { AdEmpty::ADShowBanner_Static(); },
         V{"ADShowBanner"},
         {"ADShowBanner"}},
        {"ADShowNative", [&] { ad.ADShowNative(true); }, V{"ADShowNative"}, {"ADShowNative"}},
        {"ADShowNative_Static",
         [] { AdEmpty::ADShowNative_Static(); },
         V{"ADShowNative"},
         {"ADShowNative"}},
        {"ADShowNative_IntervalTime",
         [&] { ad.ADShowNative_IntervalTime(); },
         V{"ADShowNative_IntervalTime"},
         {"ADShowNative_IntervalTime"}},
        {"ADShowNative_IntervalTime_Static",
         [] { AdEmpty::ADShowNative_IntervalTime_Static(); },
         V{"ADShowNative_IntervalTime"},
         {"ADShowNative_IntervalTime"}},
        {"ADShowNative_IntervalNumber",
         [&] { ad.ADShowNative_IntervalNumber(); },
         V{"ADShowNative_IntervalNumber"},
         {"ADShowNative_IntervalNumber"}},
        {"ADShowNative_IntervalNumber_Static",
         [] { AdEmpty::ADShowNative_IntervalNumber_Static(); },
         V{"ADShowNative_IntervalNumber"},
         {"ADShowNative_IntervalNumber"}},
        {"ADShowChaPing", [&] { ad.ADShowChaPing(); }, V{"ADShowChaPing"}, {"ADShowChaPing"}},
        {"ADShowChaPing_Static",
         [] { AdEmpty::ADShowChaPing_Static(); },
         V{"ADShowChaPing"},
         {"ADShowChaPing"}},
        {"ADShowQuit", [&] { ad.ADShowQuit(); }, V{}, {"ADShowQuit"}},
        {"ADShowQuit_Static", [] { AdEmpty::ADShowQuit_Static(); }, V{}, {"ADShowQuit"}},
        {"ADShowMoreExciting",
         [&] { ad.ADShowMoreExciting(); },
         V{"ADShowMoreExciting"},
         {"MoreExciting"}},
        {"ADShowMoreExciting_Static",
         [] { AdEmpty::ADShowMoreExciting_Static(); },
         V{"ADShowMoreExciting"},
         {"MoreExciting"}},
        {"ADShowMobileType",
         [&] { ad.ADShowMobileType(); },
         V{"ADShowMobileType"},
         {"ADShowMobileType"}},
        {"ADShowMobileType_Static",
         [] { AdEmpty::ADShowMobileType_Static(); },
         V{"ADShowMobileType"},
         {"ADShowMobileType"}},
        {"YinSiZhengCe", [&] { ad.YinSiZhengCe(); }, V{"YinSiZhengCe"}, {"YinSiZhengCe"}},
        {"YinSiZhengCe_Static",
         [] { AdEmpty::YinSiZhengCe_Static(); },
         V{"YinSiZhengCe"},
         {"YinSiZhengCe"}},
        {"CloseAD", [&] { ad.CloseAD(); }, V{"关闭广告"}, {"CloseAD"}},
        {"OpenAD", [&] { ad.OpenAD(); }, V{"打开广告"}, {"OpenAD"}},
        {"SignoutOnlyAccount", [&] { ad.SignoutOnlyAccount(); }, V{}, {"SignOutOnlyAccount"}},
        {"Btn_DisableShowBanner",
         [&] { ad.Btn_DisableShowBanner(); },
         V{"DisableShowBanner"},
         {"DisableShowBanner"}},
        {"Btn_EnableShowBanner",
         [&] { ad.Btn_EnableShowBanner(); },
         V{"EnableShowBanner"},
         {"EnableShowBanner"}},
        {"Btn_CloseNativeAd",
         [&] { ad.Btn_CloseNativeAd(); },
         V{"CloseNativeAd"},
         {"DestroyNativeAd"}},
    };
    for (const Case& c : cases) {
        const auto [lines, calls] = during(c.request);
        // Whole lists are compared, so a second log line or a repeated host call fails as well as
        // a missing one.
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(calls, std::vector<HostCall>{c.call}) << c.name;
    }
}

TEST_F(BridgeTest, TheRewardedRequestPassesItsAwardUnchangedAsItsOneArgument) {
    // Chosen to show a change on the way: Chinese text for the encoding, an empty string that must
    // still be passed as an argument, and quotes with a line break for escaping.
    for (const std::string award : {"宝箱激励", "Reward", "", "a \"quoted\" text\n"}) {
        const auto [lines, calls] =
            during([&] { EXPECT_TRUE(AdvertisingSystem::ADShowReward(award)); });
        EXPECT_EQ(lines, std::vector<std::string>{"ADShowReward:" + award});
        EXPECT_EQ(calls, (std::vector<HostCall>{{"ADShowReward", award}}));
    }
}

TEST_F(BridgeTest, AMissingOrThrowingHostMethodIsDroppedAndTheOthersKeepWorking) {
    // Two kinds of failure: a method the host lacks, and methods that are there but throw.
    m.bridge->missing = {"ADShowBanner"};
    m.bridge->throwing = {"MoreExciting", "ADShowReward"};
    EXPECT_NO_THROW(AdvertisingSystem::ADShowBanner());
    EXPECT_NO_THROW(AdvertisingSystem::ADShowMoreExciting());
    EXPECT_FALSE(AdvertisingSystem::ADShowReward("Reward"));
    AdvertisingSystem::ADShowNative();
    AdvertisingSystem::ADShowBanner();
    // Of the five requests just one got through; the failed ones leave no entry here.
    EXPECT_EQ(m.bridge->methods(), std::vector<std::string>{"ADShowNative"});
    EXPECT_EQ(m.w.errorCount(), 0) << "failed host calls are dropped silently";
    EXPECT_TRUE(m.w.logged("ADShowBanner")) << "the log line comes before the call";
}

TEST_F(BridgeTest, WithoutAJavaRuntimeEveryRequestReturnsNormallyAndIsTracedAsNotDelivered) {
    // Takes the place of the recording bridge, so from here on the outcome is read from the trace.
    engine::host().setBridge(std::make_unique<engine::NoJavaBridge>());
    AdEmpty& ad = m.facade();
    ad.ADShowChaPing();
    ad.ADShowMoreExciting();
    ad.Btn_CloseNativeAd();
    EXPECT_FALSE(AdvertisingSystem::ADShowReward("宝箱激励"));
    // A request can be dropped, but a value has nothing to stand in for it, so reading one throws
    // to the caller.
    EXPECT_THROW(AdvertisingSystem::PlatformName(), engine::JavaError);
    EXPECT_THROW(AdvertisingSystem::EnableAD(), engine::JavaError);
    const std::string t = m.trace.str();
    // Searched as raw text, so the order of the fields within an event counts.
    for (const char* event :
         {R"("ev":"host","call":"ADShowChaPing","arg":null,"delivered":false)",
          R"("ev":"host","call":"MoreExciting","arg":null,"delivered":false)",
          R"("ev":"host","call":"DestroyNativeAd","arg":null,"delivered":false)",
          R"("ev":"host","call":"ADShowReward","arg":"宝箱激励","delivered":false)",
          R"("ev":"log","level":"info","text":"ADShowReward:宝箱激励","emitted":false)"})
        EXPECT_NE(t.find(event), std::string::npos) << event << "\n" << t;
    EXPECT_EQ(m.w.errorCount(), 0);
}

TEST_F(BridgeTest, TheHostFieldsAreReadThroughTheBridge) {
    m.bridge->platformName = "OPPO";
    EXPECT_EQ(AdvertisingSystem::PlatformName(), "OPPO");
    // Nothing in this test sets it: true is what the fake answers by itself.
    EXPECT_TRUE(AdvertisingSystem::EnableAD());
}

}  // namespace
