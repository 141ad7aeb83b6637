#pragma once
// What passes between the game and the host activity, in one table that the game's callers, the
// stand-in hosts (desktop, Java) and the tests all read.
#include <string_view>

/// Who sends a request: the bridge (`AdvertisingSystem`) or the ad facade itself.
enum class HostCaller { Bridge, Facade };

/// The argument a host method takes.
enum class HostArgument {
    None,
    /// One Java string: the award text, which also follows the request's log line directly.
    AwardText,
};

/// What a stand-in host (the desktop host, the Java desktop activity) does with a request.
enum class StandIn {
    FullScreen,     // a full-screen advertisement, held a moment and paced
    Banner,         // the banner along the bottom, unless switched off
    Native,         // a native advertisement card, paced
    NativeByTime,   // a native one under the host's time-interval rule
    NativeByCount,  // a native one in so many requests
    Page,           // a page of the host's own over the game
    Notice,         // a short notice and nothing else
    RewardedVideo,  // a video that answers with the result message
    AdsOff,         // "EnableAD" false; banner and native ones go
    AdsOn,          // "EnableAD" true
    BannerOff,      // the banner goes and stays away
    BannerOn,       // the banner may come back
    CloseNative,    // the native card goes
};

/// One request to the host activity and every quirk of it.
struct HostRequest {
    /// The game's operation that sends it (an `AdvertisingSystem` or `AdEmpty` operation).
    const char* operation;
    HostCaller caller;
    /// The debug-log line written before the call; null when none is written.
    const char* logLine;
    /// The host activity's method, which may differ from the operation's name.
    const char* method;
    HostArgument argument;
    StandIn standIn;
    /// What a stand-in host's placeholder calls it.
    const char* title;
    /// The message operation by which the host answers; null when it does not.
    const char* reply;
};

// clang-format off
inline constexpr HostRequest kHostRequests[] = {
//   operation                      caller               log line                       host method                    argument                  stand-in                 title                      reply
    {"ADShowKaiPing",               HostCaller::Bridge,  "ADShowKaiPing",               "ADShowKaiPing",               HostArgument::None,       StandIn::FullScreen,     "开屏广告",                nullptr},
    {"ADShowBanner",                HostCaller::Bridge,  "ADShowBanner",                "ADShowBanner",                HostArgument::None,       StandIn::Banner,         "横幅广告",                nullptr},
    {"ADShowReward",                HostCaller::Bridge,  "ADShowReward:",               "ADShowReward",                HostArgument::AwardText,  StandIn::RewardedVideo,  "激励视频",                "ReceiveRewardFromAndroid"},
    {"ADShowNative",                HostCaller::Bridge,  "ADShowNative",                "ADShowNative",                HostArgument::None,       StandIn::Native,         "原生广告",                nullptr},
    {"ADShowNative_IntervalTime",   HostCaller::Bridge,  "ADShowNative_IntervalTime",   "ADShowNative_IntervalTime",   HostArgument::None,       StandIn::NativeByTime,   "原生广告",                nullptr},
    {"ADShowNative_IntervalNumber", HostCaller::Bridge,  "ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber", HostArgument::None,       StandIn::NativeByCount,  "原生广告",                nullptr},
    {"ADShowChaPing",               HostCaller::Bridge,  "ADShowChaPing",               "ADShowChaPing",               HostArgument::None,       StandIn::FullScreen,     "插屏广告",                nullptr},
    {"ADShowQuit",                  HostCaller::Bridge,  nullptr,                       "ADShowQuit",                  HostArgument::None,       StandIn::Page,           "退出广告",                nullptr},
    {"ADShowMoreExciting",          HostCaller::Bridge,  "ADShowMoreExciting",          "MoreExciting",                HostArgument::None,       StandIn::Page,           "更多精彩",                nullptr},
    {"ADShowMobileType",            HostCaller::Bridge,  "ADShowMobileType",            "ADShowMobileType",            HostArgument::None,       StandIn::Notice,         "设备类型：桌面",          nullptr},
    {"YinSiZhengCe",                HostCaller::Bridge,  "YinSiZhengCe",                "YinSiZhengCe",                HostArgument::None,       StandIn::Page,           "隐私政策",                nullptr},
    {"CloseAD",                     HostCaller::Bridge,  nullptr,                       "CloseAD",                     HostArgument::None,       StandIn::AdsOff,         "广告已关闭",              nullptr},
    {"OpenAD",                      HostCaller::Bridge,  nullptr,                       "OpenAD",                      HostArgument::None,       StandIn::AdsOn,          "广告已打开",              nullptr},
    {"SignoutOnlyAccount",          HostCaller::Facade,  nullptr,                       "SignOutOnlyAccount",          HostArgument::None,       StandIn::Notice,         "已退出账号",              nullptr},
    {"Btn_DisableShowBanner",       HostCaller::Facade,  "DisableShowBanner",           "DisableShowBanner",           HostArgument::None,       StandIn::BannerOff,      "横幅广告",                nullptr},
    {"Btn_EnableShowBanner",        HostCaller::Facade,  "EnableShowBanner",            "EnableShowBanner",            HostArgument::None,       StandIn::BannerOn,       "横幅广告",                nullptr},
    {"Btn_CloseNativeAd",           HostCaller::Facade,  "CloseNativeAd",               "DestroyNativeAd",             HostArgument::None,       StandIn::CloseNative,    "原生广告",                nullptr},
};
// clang-format on

/// The static String field of the activity's class that names the store platform.
inline constexpr const char* kPlatformNameField = "platformName";
/// The boolean field of the activity that says whether advertisements are enabled.
inline constexpr const char* kEnableADField = "EnableAD";
/// The scene object that carries the facade, to which the host sends its replies.
inline constexpr const char* kReplyObject = "AdEmpty";

/// The row of the game's operation `operation`; a name not in the table does not compile.
consteval const HostRequest& hostRequest(std::string_view operation) {
    for (const HostRequest& r : kHostRequests)
        if (operation == r.operation) return r;
    throw "no host request of that operation";
}

/// The row whose host method is `method`, or null.
const HostRequest* findHostMethod(std::string_view method);

/// The stand-in's name as the Java activity and traces spell it ("fullScreen", "rewardedVideo").
const char* standInName(StandIn standIn);
