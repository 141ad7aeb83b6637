/*
 * Fronts the advertising host for the rest of the game: requests go out through AdvertisingSystem
 * or hostcall, and a rewarded video's result comes back to ReceiveRewardFromAndroid(). One facade
 * registers itself in Instance and outlives scene loads; methods that touch the pending reward
 * reach it through instanceOrThis(). On the usual rewarded path the action is stored in onReward,
 * game time stops and the request goes out; the result then runs the action and restarts time.
 * With AdTag unset, no video is requested and the result is delivered at once.
 */
#include "game/monetisation/AdEmpty.h"

#include <utility>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/campaign/Progression.h"
#include "game/monetisation/AdvertisingSystem.h"
#include "game/monetisation/detail/HostCall.h"

namespace {

// Both paths are looked up from the facade's own transform, so the dialogs must stay below it in
// the hierarchy.
constexpr const char* kRewardDialogPath = "CustomCanvas/Panel/RewardDialog";
constexpr const char* kLoopDialogPath = "CustomCanvas/Panel/LoopDialog";
constexpr const char* kCanvasName = "CustomCanvas";
constexpr double kLoadingSeconds = 4.0;

/// Binds a click of `dialog`'s child `button` to `op` of `facade`, for as long as it lives.
void wire(engine::Transform& dialog, const char* button, AdEmpty& facade, void (AdEmpty::*op)()) {
    engine::Transform* child = dialog.find(button);
    engine::Button* b = child ? child->gameObject().getComponent<engine::Button>() : nullptr;
    // A dialog without this child, or whose child has no Button, is left unwired and still usable.
    if (!b) return;
    b->onClick.addListener(&facade, [f = &facade, op] { (f->*op)(); });
}

// Accepting null lets callers pass RewardDialog() or LoopDialog() straight in, although both
// return null when the scene lacks the dialog.
void show(engine::GameObject* dialog, bool on) {
    if (dialog) dialog->setActive(on);
}

}  // namespace

void AdEmpty::describe(engine::Schema<AdEmpty>& s) {
    s.field("AdTag", &AdEmpty::AdTag);
    s.field("testPlatform", &AdEmpty::testPlatform).names({"VIVO", "MI", "OPPO"});
    s.field("deleteStoredPrefs", &AdEmpty::deleteStoredPrefs);
    s.field("Loading1", &AdEmpty::Loading1);
    s.field("Loading2", &AdEmpty::Loading2);
    s.disallowMultiple();

    s.method("SetAdTagToTrue", &AdEmpty::SetAdTagToTrue);
    s.method("Init", &AdEmpty::Init);
    s.method("ADShowKaiPing", &AdEmpty::ADShowKaiPing);
    s.method("ADShowBanner", &AdEmpty::ADShowBanner);
    // ADShowNative() takes an argument, unlike the other operations bound here, so its name leads
    // to showNativeApplied instead.
    s.method("ADShowNative", &AdEmpty::showNativeApplied);
    s.method("ADShowNative_IntervalTime", &AdEmpty::ADShowNative_IntervalTime);
    s.method("ADShowNative_IntervalNumber", &AdEmpty::ADShowNative_IntervalNumber);
    s.method("ADShowChaPing", &AdEmpty::ADShowChaPing);
    s.method("ADShowQuit", &AdEmpty::ADShowQuit);
    s.method("ADShowMoreExciting", &AdEmpty::ADShowMoreExciting);
    s.method("ADShowMobileType", &AdEmpty::ADShowMobileType);
    s.method("YinSiZhengCe", &AdEmpty::YinSiZhengCe);
    s.method("CloseAD", &AdEmpty::CloseAD);
    s.method("OpenAD", &AdEmpty::OpenAD);
    s.method("SignoutOnlyAccount", &AdEmpty::SignoutOnlyAccount);
    s.method("Btn_DisableShowBanner", &AdEmpty::Btn_DisableShowBanner);
    s.method("Btn_EnableShowBanner", &AdEmpty::Btn_EnableShowBanner);
    s.method("Btn_CloseNativeAd", &AdEmpty::Btn_CloseNativeAd);
    s.method("Btn_Yes", &AdEmpty::Btn_Yes);
    s.method("Btn_No", &AdEmpty::Btn_No);
    s.method("Btn_YesLoop", &AdEmpty::Btn_YesLoop);
    s.method("Btn_NoLoop", &AdEmpty::Btn_NoLoop);
    // Reachable by name only, so that a delayed call or an authored control can show it.
    s.method("ShowLoopDialog", &AdEmpty::ShowLoopDialog);
    // The name must match the reply column of kHostRequests, because the host answers a rewarded
    // video by it.
    s.message("ReceiveRewardFromAndroid", &AdEmpty::ReceiveRewardFromAndroid);
}

void AdEmpty::awake() {
    engine::log().info("awake()...");
    // Clears the whole store, level progress and advertisement unlocks included, and runs before
    // the duplicate test below.
    if (deleteStoredPrefs) engine::store().deleteAll();
    // A scene that brings its own facade loses it here, so the first one keeps its pending reward
    // and detected platform.
    if (AdEmpty* first = Instance.get(); first && first != this) {
        engine::log().info("销毁自身");
        engine::runtime().destroy(gameObject());
        return;
    }
    engine::log().info("赋值自身instance");
    Instance = engine::Ref<AdEmpty>(this);
    engine::runtime().dontDestroyOnLoad(gameObject());
    detectPlatform();
}

void AdEmpty::detectPlatform() {
    if (platformDetected) return;
    // Set before the host is asked, so a query that throws is not repeated. A name other than the
    // three below also leaves platform unchanged.
    platformDetected = true;
    try {
        const std::string name = AdvertisingSystem::PlatformName();
        if (name == "MI")
            platform = platformName::MI;
        else if (name == "VIVO")
            platform = platformName::VIVO;
        else if (name == "OPPO")
            platform = platformName::OPPO;
    } catch (...) {
        // No host to ask: the platform stays as it is.
    }
}

void AdEmpty::start() {
    engine::log().setEnabled(false);
    Init();
}

void AdEmpty::SetAdTagToTrue() {
    AdTag = true;
}

void AdEmpty::Init() {
    engine::scenes().sceneLoaded.addListener(this, [](int, const std::string&) {});
}

// Sends reward state to the registered facade, so an action stored through one object is found
// when the result reaches another. Before awake() has registered one, the object serves itself.
AdEmpty& AdEmpty::instanceOrThis() {
    AdEmpty* first = Instance.get();
    return first ? *first : *this;
}

void AdEmpty::ADShowKaiPing() {
    AdvertisingSystem::ADShowKaiPing();
}
void AdEmpty::ADShowKaiPing_Static() {
    AdvertisingSystem::ADShowKaiPing();
}
void AdEmpty::ADShowBanner() {
    AdvertisingSystem::ADShowBanner();
}
void AdEmpty::ADShowBanner_Static() {
    AdvertisingSystem::ADShowBanner();
}

// apply overrides the platform rule: on VIVO, ADShowNative(false) only logs, while
// ADShowNative(true) sends the request. On MI both send it.
void AdEmpty::ADShowNative(bool apply) {
    if (!apply && platform != platformName::MI) {
        engine::log().info("非小米平台，原生已禁用");
        return;
    }
    AdvertisingSystem::ADShowNative();
}

void AdEmpty::ADShowNative_Static() {
    AdvertisingSystem::ADShowNative();
}
void AdEmpty::ADShowNative_IntervalTime() {
    AdvertisingSystem::ADShowNative_IntervalTime();
}

void AdEmpty::ADShowNative_IntervalTime_Static() {
    AdvertisingSystem::ADShowNative_IntervalTime();
}

void AdEmpty::ADShowNative_IntervalNumber() {
    AdvertisingSystem::ADShowNative_IntervalNumber();
}

void AdEmpty::ADShowNative_IntervalNumber_Static() {
    AdvertisingSystem::ADShowNative_IntervalNumber();
}

void AdEmpty::ADShowChaPing() {
    if (platform == platformName::OPPO) {
        // Goes to AdvertisingSystem directly, because ADShowNative(false) would decline the
        // request on OPPO.
        AdvertisingSystem::ADShowNative();
        engine::log().info("OPPO平台插屏自动转化为原生");
        return;
    }
    AdvertisingSystem::ADShowChaPing();
}

// Requests the interstitial whatever the platform; the conversion for OPPO belongs to the member
// version alone.
void AdEmpty::ADShowChaPing_Static() {
    AdvertisingSystem::ADShowChaPing();
}
void AdEmpty::ADShowQuit() {
    AdvertisingSystem::ADShowQuit();
}
void AdEmpty::ADShowQuit_Static() {
    AdvertisingSystem::ADShowQuit();
}
void AdEmpty::ADShowMoreExciting() {
    AdvertisingSystem::ADShowMoreExciting();
}
void AdEmpty::ADShowMoreExciting_Static() {
    AdvertisingSystem::ADShowMoreExciting();
}
void AdEmpty::ADShowMobileType() {
    AdvertisingSystem::ADShowMobileType();
}
void AdEmpty::ADShowMobileType_Static() {
    AdvertisingSystem::ADShowMobileType();
}
void AdEmpty::YinSiZhengCe() {
    AdvertisingSystem::YinSiZhengCe();
}
void AdEmpty::YinSiZhengCe_Static() {
    AdvertisingSystem::YinSiZhengCe();
}

void AdEmpty::CloseAD() {
    engine::log().info("关闭广告");
    AdvertisingSystem::CloseAD();
}

void AdEmpty::OpenAD() {
    engine::log().info("打开广告");
    AdvertisingSystem::OpenAD();
}

void AdEmpty::SignoutOnlyAccount() {
    // hostRequest() runs at compile time, so a misspelt operation breaks the build. The row
    // supplies the host's own spelling, here "SignOutOnlyAccount".
    hostcall::send(hostRequest("SignoutOnlyAccount"));
}
void AdEmpty::Btn_DisableShowBanner() {
    hostcall::send(hostRequest("Btn_DisableShowBanner"));
}
void AdEmpty::Btn_EnableShowBanner() {
    hostcall::send(hostRequest("Btn_EnableShowBanner"));
}
void AdEmpty::Btn_CloseNativeAd() {
    hostcall::send(hostRequest("Btn_CloseNativeAd"));
}

void AdEmpty::ADShowReward(const std::string& award) {
    // Without AdTag the award text is its own result: "Reward" comes straight back and runs the
    // pending action before this call returns.
    if (!AdTag) {
        engine::log().info("ADShowReward:" + award);
        ReceiveRewardFromAndroid(award);
        return;
    }
    // A request that never reached the host gets no result: end it now as a failed video, so
    // that the game does not stay paused.
    if (!AdvertisingSystem::ADShowReward(award)) ReceiveRewardFromAndroid("fail: host unreachable");
}

void AdEmpty::ShowRewardPanel(const std::string& dialog, std::function<void()> action) {
    // Text is shown first when AdTag is set or the game runs in the editor; otherwise, or with
    // empty text, the request goes out without asking.
    const bool direct = dialog.empty() || (!AdTag && !engine::app().isEditor());
    AdEmpty& inst = instanceOrThis();
    if (direct) {
        // Time must stop before the request. With AdTag unset the result arrives inside
        // ADShowReward() and sets the scale back to 1; stopping afterwards would leave the game
        // frozen.
        engine::time().setTimeScale(0.f);
        inst.onReward =
            std::move(action);  // before the request, so that an at-once answer finds it
        inst.ADShowReward("Reward");
        return;
    }
    if (engine::Text* label = DialogText()) label->text = dialog;
    show(RewardDialog(), true);
    // The action waits here until Btn_Yes() sends the request; game time keeps running while the
    // dialog is open.
    inst.onReward = std::move(action);
}

void AdEmpty::ShowRewardPanel(const std::string& dialog) {
    AdEmpty& inst = instanceOrThis();
    // Coins, health, diamonds, skins, revivals, slots, characters and maps: this game has none
    // of those rewards, so whatever the text offers, the reward grants nothing.
    inst.onReward = [] {};
    if (engine::Text* label = DialogText()) label->text = dialog;
    show(RewardDialog(), true);
    inst.ADShowReward("Reward");
}

void AdEmpty::ReceiveRewardFromAndroid(const std::string& rewardIndex) {
    AdEmpty& inst = instanceOrThis();
    if (rewardIndex == "Reward" && inst.onReward) {
        // Emptied before the call, so a repeated "Reward" grants nothing twice and a reward that
        // asks for another video can store its own action.
        auto reward = std::exchange(inst.onReward, nullptr);
        // A faulty reward must not leave the game paused: report it and finish the result.
        engine::runtime().guarded(this, "onReward", reward);
    }
    // Runs for failed results too: "fail: host unreachable" skips the reward but still resumes the
    // game.
    engine::time().setTimeScale(1.f);
    engine::log().info("激励视频播放结束回调");
    RewardVideoEndCallback.invoke();
}

void AdEmpty::Btn_Yes() {
    engine::time().setTimeScale(0.f);
    show(RewardDialog(), false);
    instanceOrThis().ADShowReward("Reward");
}

void AdEmpty::Btn_No() {
    show(RewardDialog(), false);
}

void AdEmpty::ShowLoopDialog() {
    // The boot scene gets neither the dialog nor its native advertisement.
    if (engine::scenes().activeIndex() == kBootScene) return;
    instanceOrThis().ADShowNative(true);
    show(LoopDialog(), true);
}

void AdEmpty::Btn_YesLoop() {
    engine::time().setTimeScale(0.f);
    show(LoopDialog(), false);
    AdEmpty& inst = instanceOrThis();
    // This video grants nothing. The empty action also replaces one left by an earlier offer,
    // which "Reward" would otherwise run.
    inst.onReward = [] {};
    inst.ADShowReward("Reward");
}

void AdEmpty::Btn_NoLoop() {
    show(LoopDialog(), false);
    // Declining leads to an interstitial, which the member version turns into a native
    // advertisement on OPPO.
    instanceOrThis().ADShowChaPing();
}

void AdEmpty::Loading(engine::Ref<engine::GameObject> LoadingPanle) {
    startRoutine(showLoading(std::move(LoadingPanle)));
}

engine::Routine AdEmpty::showLoading(engine::Ref<engine::GameObject> panel) {
    if (panel) panel->setActive(true);
    // Real time, so the panel also goes away while a rewarded video holds the time scale at 0.
    co_await engine::waitRealtime(kLoadingSeconds);
    // Tested again because the panel may have been destroyed during the wait.
    if (panel) panel->setActive(false);
}

// Finds the dialog on first use and wires its buttons in the same step, so a cached dialog is not
// wired again. A failed search caches nothing, and the next call retries.
engine::GameObject* AdEmpty::RewardDialog() {
    if (!rewardDialog) {
        AdEmpty& inst = instanceOrThis();
        engine::Transform* t = inst.transform().find(kRewardDialogPath);
        if (!t) return nullptr;
        rewardDialog = engine::Ref<engine::GameObject>(t->gameObject());
        wire(*t, "Button_No", inst, &AdEmpty::Btn_No);
        wire(*t, "Button_Yes", inst, &AdEmpty::Btn_Yes);
    }
    return rewardDialog.get();
}

engine::GameObject* AdEmpty::LoopDialog() {
    if (!loopDialog) {
        AdEmpty& inst = instanceOrThis();
        engine::Transform* t = inst.transform().find(kLoopDialogPath);
        if (!t) return nullptr;
        loopDialog = engine::Ref<engine::GameObject>(t->gameObject());
        // The child names equal those of the reward dialog, but the clicks lead to the loop
        // handlers.
        wire(*t, "Button_No", inst, &AdEmpty::Btn_NoLoop);
        wire(*t, "Button_Yes", inst, &AdEmpty::Btn_YesLoop);
    }
    return loopDialog.get();
}

engine::Text* AdEmpty::DialogText() {
    // Going through RewardDialog() means that asking for the label also finds and wires the dialog
    // when needed.
    engine::GameObject* dialog = RewardDialog();
    engine::Transform* t = dialog ? dialog->transform().find("Text_Dialog") : nullptr;
    return t ? t->gameObject().getComponent<engine::Text>() : nullptr;
}

engine::GameObject* AdEmpty::m_Canvas() {
    if (!canvas) {
        engine::Transform* t = instanceOrThis().transform().find(kCanvasName);
        // The same string serves as child name and, when no such child exists, as the tag to
        // search for.
        engine::GameObject* found =
            t ? &t->gameObject() : engine::runtime().findWithTag(kCanvasName);
        canvas = engine::Ref<engine::GameObject>(found);
    }
    return canvas.get();
}

std::function<void()> whileAlive(const engine::Object& owner, std::function<void()> fn) {
    // The owner is tested when the callback runs, not when it is made, so a late answer for a
    // destroyed owner does nothing.
    return [ref = engine::Ref<engine::Object>(owner), fn = std::move(fn)] {
        if (ref) fn();
    };
}
