#pragma once

namespace engine {

/// The host activity's void methods that take no argument: what every host must offer.
inline constexpr const char* kHostMethodsWithoutArgument[] = {"ADShowKaiPing",
                                                              "ADShowBanner",
                                                              "ADShowNative",
                                                              "ADShowNative_IntervalTime",
                                                              "ADShowNative_IntervalNumber",
                                                              "ADShowChaPing",
                                                              "ADShowQuit",
                                                              "MoreExciting",
                                                              "ADShowMobileType",
                                                              "YinSiZhengCe",
                                                              "CloseAD",
                                                              "OpenAD",
                                                              "SignOutOnlyAccount",
                                                              "DisableShowBanner",
                                                              "EnableShowBanner",
                                                              "DestroyNativeAd"};

/// The one host method that takes an argument: the rewarded video, with the award text.
inline constexpr const char* kRewardedVideoMethod = "ADShowReward";

}  // namespace engine
