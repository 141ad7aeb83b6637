/*
 * Decides when the chest panel may appear, picks the panel that fits the screen orientation, and
 * shows or hides it at once or after a delay. A request passes `gateAllows` first and then
 * `showSelected`, which activates the panel and records the showing in the store and the cooldown
 * timer, the same state the gate reads next time. The host can change `EnableAD` and hide the
 * panel by message. Rewards are attached to whichever panel the orientation selects at that
 * moment.
 */
#include "game/monetisation/admodule/AdModuleManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "game/monetisation/ADButton.h"
#include "game/monetisation/AdvertisingSystem.h"
#include "game/monetisation/LabelAttribute.h"
#include "game/monetisation/admodule/ChestPanel.h"

namespace Orvane::AdModule {

namespace {

// Holds 1 once the panel has been shown with `showChestOnlyOnce` on. With a different string,
// players who have seen the panel would count as new.
constexpr const char* kShownKey = "HasBeenShowChestPanel";

const char* boolText(bool b) {
    return b ? "True" : "False";
}

/// The whole of `text` as a decimal number, surrounding blanks allowed; throws when it is not one.
float parseSeconds(const std::string& text) {
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from]))) ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1]))) --to;
    // `std::from_chars` accepts a leading minus but no plus, so the plus is skipped by hand.
    if (from < to && text[from] == '+') ++from;
    float value = 0.f;
    const char* first = text.data() + from;
    const char* last = text.data() + to;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Comparing `end` with `last` turns down trailing text: "3s" stops at the s and throws, while
    // " +2.5 " gives 2.5.
    if (from == to || ec != std::errc() || end != last)
        throw std::invalid_argument("\"" + text + "\" is not a number of seconds");
    return value;
}

}  // namespace

void AdModuleManager::describe(engine::Schema<AdModuleManager>& s) {
    s.field("showChestOnGameStart", &AdModuleManager::showChestOnGameStart)
        .header("----------宝箱面板设置----------")
        .attribute(LabelAttribute("开始时显示"))
        .tooltip("在游戏开始时自动弹出宝箱面板");
    s.field("showChestOnlyOnce", &AdModuleManager::showChestOnlyOnce)
        .attribute(LabelAttribute("只显示一次"))
        .tooltip("勾选后宝箱面板只会显示一次");
    s.field("showChestHaveCD", &AdModuleManager::showChestHaveCD)
        .attribute(LabelAttribute("设置冷却时间"))
        .tooltip("勾选后宝箱面板显示会有冷却时间");
    s.field("showChestCD", &AdModuleManager::showChestCD)
        .defaultValue(300.f)
        .attribute(LabelAttribute("冷却时间(秒)"));
    s.field("activeByEnableAD", &AdModuleManager::activeByEnableAD)
        .attribute(LabelAttribute("由EnableAD控制"))
        .tooltip("勾选后会根据安卓端的EnableAD值判断是否可以弹出宝箱面板");
    s.field("EnableAD", &AdModuleManager::EnableAD).defaultValue(true).hidden();
    s.field("chestPanel_H", &AdModuleManager::chestPanel_H).header("----------引用----------");
    s.field("chestPanel_V", &AdModuleManager::chestPanel_V);
    s.field("currentChestPanel", &AdModuleManager::currentChestPanel).hidden();
    s.field("debugAdTag", &AdModuleManager::debugAdTag).header("----------调试----------");
    s.field("debugScreenOrientation", &AdModuleManager::debugScreenOrientation)
        .names(
            {"portrait", "portraitUpsideDown", "landscapeLeft", "landscapeRight", "autoRotation"});
    s.field("chestCDTimer", &AdModuleManager::chestCDTimer);
    // The cast picks the overload without a delay; the bare name would be ambiguous.
    s.method("ShowChestPanel",
             static_cast<void (AdModuleManager::*)()>(&AdModuleManager::ShowChestPanel));
    // Both receivers take one string, so the flag and the number of seconds arrive as text and are
    // parsed in the methods.
    s.message("SetEnableAD", &AdModuleManager::SetEnableAD);
    s.message("HideChestPanel", &AdModuleManager::HideChestPanel);
}

void AdModuleManager::awake() {
    // The first manager keeps the registration. A duplicate returns here, before it can replace
    // `instance` or read the host.
    if (AdModuleManager* registered = instance.get(); registered && registered != this) {
        engine::runtime().destroy(*this);
        return;
    }
    instance = engine::Ref<AdModuleManager>(this);
    // At creation, not at start: the level's own start step (the bullet counter's) asks for
    // the chest before this manager's start step would run.
    readHostEnableAD();
}

// Only an Android run outside the editor reads the host; elsewhere `EnableAD` keeps the value it
// has.
void AdModuleManager::readHostEnableAD() {
    if (engine::app().platform() != engine::RuntimePlatform::Android || engine::app().isEditor())
        return;
    try {
        // If the read throws, the assignment does not take place and the earlier value stands.
        EnableAD = AdvertisingSystem::EnableAD();
        engine::log().info(std::string("获取 EnableAD:") + boolText(EnableAD));
    } catch (const std::exception& e) {
        engine::log().error(std::string("AdModuleManager: ") + e.what());
    }
}

void AdModuleManager::start() {
    engine::log().info(std::string("EnableAD : ") + boolText(EnableAD));
    if (showChestOnGameStart) invoke("ShowChestPanel", 3.0);
}

void AdModuleManager::fixedUpdate() {
    // The last step may leave the timer slightly below zero, for example 0.01 - 0.02 = -0.01,
    // which the gate treats as expired.
    if (chestCDTimer > 0.f) chestCDTimer -= float(engine::time().deltaTime());
}

AdModuleManager& AdModuleManager::Instance() {
    if (AdModuleManager* m = instance.get()) return *m;
    engine::GameObject& o = engine::runtime().createObject("AdModuleManager");
    auto& m = o.addComponent<AdModuleManager>();
    // Gives the same result if `awake` has already registered the new manager, and covers the case
    // where it has not run yet.
    instance = engine::Ref<AdModuleManager>(&m);
    return m;
}

engine::ScreenOrientation AdModuleManager::ScreenOrientation() const {
    return engine::app().isEditor() ? debugScreenOrientation : engine::app().orientation();
}

void AdModuleManager::SetEnableAD(const std::string& value) {
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Case is ignored and anything but the bare word switches the flag off: "TRUE" gives true, "1"
    // and " true" give false.
    EnableAD = lower == "true";
}

// Each condition counts only while its option is on: with `showChestHaveCD` off, a running timer
// blocks nothing. With all three options off the panel may show at any time.
bool AdModuleManager::gateAllows() const {
    if (activeByEnableAD && !EnableAD) return false;
    if (showChestOnlyOnce && engine::store().getInt(kShownKey, 0) == 1) return false;
    if (showChestHaveCD && chestCDTimer > 0.f) return false;
    return true;
}

// Only `Portrait` itself selects `chestPanel_V`; every other orientation takes `chestPanel_H`.
void AdModuleManager::selectPanel() {
    currentChestPanel =
        ScreenOrientation() == engine::ScreenOrientation::Portrait ? chestPanel_V : chestPanel_H;
}

void AdModuleManager::showSelected() {
    selectPanel();
    ChestPanel* panel = currentChestPanel.get();
    // A bare manager has no panel to show, so nothing counts as shown.
    if (!panel) return;
    panel->gameObject().setActive(true);
    if (showChestOnlyOnce) engine::store().setInt(kShownKey, 1);
    // Starts the full cooldown again: at the default of 300 the gate stays closed until the timer
    // has run down those 300 seconds.
    if (showChestHaveCD) chestCDTimer = showChestCD;
}

void AdModuleManager::ShowChestPanel() {
    if (gateAllows()) showSelected();
}

// The gate is asked when the request is made, not again when the delay ends.
void AdModuleManager::ShowChestPanel(float delayTime) {
    if (gateAllows()) startRoutine(showAfter(delayTime));
}

engine::Routine AdModuleManager::showAfter(float delayTime) {
    co_await engine::wait(delayTime);
    // The panel is chosen after the wait, so a change of orientation during the delay is taken
    // into account.
    showSelected();
}

void AdModuleManager::HideChestPanel(const std::string& para) {
    try {
        // The text is parsed before the routine starts, so a bad number is caught here and the
        // panel is hidden at once instead of staying open.
        startRoutine(hideAfter(parseSeconds(para)));
    } catch (const std::exception& e) {
        engine::log().error(std::string("AdModuleManager.HideChestPanel: ") + e.what());
        if (ChestPanel* panel = currentChestPanel.get()) panel->gameObject().setActive(false);
    }
}

engine::Routine AdModuleManager::hideAfter(float seconds) {
    co_await engine::wait(seconds);
    // The reference is resolved after the wait: a panel destroyed meanwhile is passed over, and
    // one selected meanwhile is the one hidden.
    if (ChestPanel* panel = currentChestPanel.get()) panel->gameObject().setActive(false);
}

// Replaces the selected panel's earlier reward and text; when no panel is set, the reward is
// dropped.
void AdModuleManager::AddChestPanelReward(std::function<void()> action,
                                          const std::string& rewardText) {
    selectPanel();
    if (ChestPanel* panel = currentChestPanel.get()) {
        panel->videoRewardAction = std::move(action);
        panel->rewardString = rewardText;
    }
}

void AdModuleManager::AddChestPanelReward(std::vector<engine::Ref<ADButton>> ADButtons,
                                          const std::string& rewardText) {
    // The closure owns the list, since it runs after this call has returned. Each run unlocks one
    // button: the first whose object is still active gets 1 under its key and is hidden, so the
    // next run moves on. With three buttons and the first already hidden, the second is unlocked;
    // with none left, nothing happens.
    AddChestPanelReward(
        [buttons = std::move(ADButtons)] {
            for (const engine::Ref<ADButton>& ref : buttons) {
                ADButton* b = ref.get();
                if (!b || !b->gameObject().activeSelf()) continue;
                engine::store().setInt(b->key, 1);
                b->gameObject().setActive(false);
                return;
            }
        },
        rewardText);
}

}  // namespace Orvane::AdModule
