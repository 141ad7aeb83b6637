#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

/// The ad facade: the one component through which the game asks for advertisements and
/// rewarded videos. The first facade created becomes `Instance` and survives every scene load;
/// a later copy removes itself. It detects the store platform, runs the rewarded-video flow
/// (offer dialog, pause, pending reward, the host's result), carries the reward and loop
/// dialogs under its own object, and switches the debug log off when it first becomes active.
class AdEmpty : public engine::Component {
  public:
    /// The store platform the app was published on.
    enum class platformName : std::int32_t { VIVO = 0, MI = 1, OPPO = 2 };

    /// True: rewarded requests go to the host. False: the facade answers them itself at once,
    /// and outside an editor run a reward offer skips its dialog.
    bool AdTag = false;
    /// The surviving facade; empty before the first one is created and once it is destroyed.
    static inline engine::Ref<AdEmpty> Instance;

    /// The pending reward: run once when a rewarded video succeeds, then cleared.
    std::function<void()> onReward;
    /// Run at every end of a rewarded request, whatever the result. Listeners are held with
    /// their owner: `RewardVideoEndCallback.addListener(this, fn)`, `removeListeners(this)`.
    engine::Signal<> RewardVideoEndCallback;
    engine::Ref<engine::GameObject> Loading1;
    engine::Ref<engine::GameObject> Loading2;

    static void describe(engine::Schema<AdEmpty>& s);
    void awake() override;
    void start() override;

    /// The store platform, detected once when the first facade was created (`VIVO` by default).
    static platformName CurrentPlatform() { return platform; }
    void SetAdTagToTrue();
    /// Subscribes to the scene-loaded notification.
    void Init();

    void ADShowKaiPing();
    static void ADShowKaiPing_Static();
    void ADShowBanner();
    static void ADShowBanner_Static();
    /// A native advertisement; every caller in the game passes true.
    void ADShowNative(bool apply);
    static void ADShowNative_Static();
    void ADShowNative_IntervalTime();
    static void ADShowNative_IntervalTime_Static();
    void ADShowNative_IntervalNumber();
    static void ADShowNative_IntervalNumber_Static();
    /// An interstitial; on OPPO a native advertisement instead.
    void ADShowChaPing();
    /// An interstitial on every platform, OPPO included.
    static void ADShowChaPing_Static();
    void ADShowQuit();
    static void ADShowQuit_Static();
    void ADShowMoreExciting();
    static void ADShowMoreExciting_Static();
    void ADShowMobileType();
    static void ADShowMobileType_Static();
    void YinSiZhengCe();
    static void YinSiZhengCe_Static();
    void CloseAD();
    void OpenAD();

    void SignoutOnlyAccount();
    void Btn_DisableShowBanner();
    void Btn_EnableShowBanner();
    void Btn_CloseNativeAd();

    /// Asks the host for a rewarded video, or, while `AdTag` is false, answers at once with
    /// `award` as the result. A request that cannot reach the host ends at once as a failure.
    void ADShowReward(const std::string& award);
    /// Offers a reward: `action` runs once a video is reported as earned. With an empty `dialog`
    /// (or on the device while `AdTag` is false) the video is asked for at once and the game
    /// pauses; otherwise the reward dialog shows `dialog` and the player answers it.
    void ShowRewardPanel(const std::string& dialog, std::function<void()> action);
    /// Shows the reward dialog and asks for a video at once, for a reward that grants nothing.
    void ShowRewardPanel(const std::string& dialog);
    /// The result of a rewarded request: exactly "Reward" runs the pending reward; any result
    /// restores time scale 1 and runs the end-of-video actions.
    void ReceiveRewardFromAndroid(const std::string& rewardIndex);

    void Btn_Yes();
    void Btn_No();
    void Btn_YesLoop();
    void Btn_NoLoop();

    /// Shows `LoadingPanle` for 4 s of real time, paused game or not.
    void Loading(engine::Ref<engine::GameObject> LoadingPanle);

    /// The loop dialog under `Instance`, found and wired on first use; null when missing.
    engine::GameObject* LoopDialog();
    /// The reward dialog under `Instance`, found and wired on first use; null when missing.
    engine::GameObject* RewardDialog();
    /// The reward dialog's text label; null when missing.
    engine::Text* DialogText();
    /// The dialogs' canvas: `Instance`'s child "CustomCanvas", else the object tagged so.
    engine::GameObject* m_Canvas();

  private:
    friend void resetMonetisationState();

    void ShowLoopDialog();
    /// `ADShowNative(true)` for authored controls and delayed calls, which pass no argument.
    void showNativeApplied() { ADShowNative(true); }
    engine::Routine showLoading(engine::Ref<engine::GameObject> panel);
    /// The facade whose dialogs and pending reward every operation works on.
    AdEmpty& instanceOrThis();
    void detectPlatform();

    platformName testPlatform = platformName::VIVO;
    bool deleteStoredPrefs = false;
    static inline platformName platform = platformName::VIVO;
    static inline bool platformDetected = false;
    // Kept from the authored design; nothing shows the loop dialog on a schedule.
    [[maybe_unused]] float delayShowTime = 300.f;
    [[maybe_unused]] float loopShowTime = 30.f;
    engine::Ref<engine::GameObject> loopDialog;
    engine::Ref<engine::GameObject> rewardDialog;
    engine::Ref<engine::GameObject> canvas;
};

/// `fn`, run only while `owner` lives: for a pending reward that may outlive its caller's scene.
std::function<void()> whileAlive(const engine::Object& owner, std::function<void()> fn);
