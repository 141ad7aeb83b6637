#pragma once
#include <string>

/// The bridge to the host activity. Each operation writes its log line, then asks the current
/// activity to run one Java method; a call that fails is dropped silently and the caller goes
/// on as though it had succeeded. Nothing is kept between calls. The ad facade is its only
/// caller; the rest of the game goes through the facade.
class AdvertisingSystem {
  public:
    AdvertisingSystem() = delete;

    /// The splash advertisement ("ADShowKaiPing").
    static void ADShowKaiPing();
    /// The banner advertisement ("ADShowBanner").
    static void ADShowBanner();
    /// A rewarded video whose reward is named `award` ("ADShowReward" with `award` as its one
    /// argument). Returns whether the request reached the host, which then reports the result
    /// once, by message; false means no result will ever come.
    static bool ADShowReward(const std::string& award);
    /// A native advertisement ("ADShowNative").
    static void ADShowNative();
    /// A native advertisement under the host's time-interval rule.
    static void ADShowNative_IntervalTime();
    /// A native advertisement under the host's count-interval rule.
    static void ADShowNative_IntervalNumber();
    /// An interstitial advertisement ("ADShowChaPing").
    static void ADShowChaPing();
    /// The host's quit advertisement ("ADShowQuit"); writes no log line.
    static void ADShowQuit();
    /// The host's page of more content (host method "MoreExciting").
    static void ADShowMoreExciting();
    /// The host's device-type request ("ADShowMobileType").
    static void ADShowMobileType();
    /// The privacy-policy page ("YinSiZhengCe").
    static void YinSiZhengCe();
    /// Switches advertisements off ("CloseAD"); writes no log line.
    static void CloseAD();
    /// Switches advertisements on ("OpenAD"); writes no log line.
    static void OpenAD();

    /// The host activity class's static "platformName"; throws (`engine::JavaError`) when it
    /// cannot be read.
    static std::string PlatformName();
    /// The host activity's boolean "EnableAD"; throws (`engine::JavaError`) when it cannot be
    /// read.
    static bool EnableAD();
};
