/*
 * Runs one showing of the chest offer. Taps raise fillAmountTarget, fixedUpdate eases the bar
 * image toward it, and the bar's own value, not the target, decides when the video is requested
 * and when the chest opens. The facade's end-of-video callback leads back into
 * SetFillAmountTarget, which sends the bar to the top. onEnable resets the progress and flags, so
 * switching the object off and on restarts the offer, while the reward action and its text carry
 * over.
 */
#include "game/monetisation/admodule/ChestPanel.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "game/monetisation/AdEmpty.h"
#include "game/monetisation/admodule/AdModuleManager.h"

namespace Orvane::AdModule {

void ChestPanel::describe(engine::Schema<ChestPanel>& s) {
    s.field("chestAnim", &ChestPanel::chestAnim).required();
    s.field("openChestButton", &ChestPanel::openChestButton).required();
    s.field("okButton", &ChestPanel::okButton).required();
    s.field("progressBar", &ChestPanel::progressBar).required();
    s.field("TipRewardPanel", &ChestPanel::TipRewardPanel).required();
    s.field("fillAmountTarget", &ChestPanel::fillAmountTarget).hidden();
    s.field("hitTimer", &ChestPanel::hitTimer).hidden();
    s.field("chestIsOpen", &ChestPanel::chestIsOpen).hidden();
    s.field("rewardVideoPlayed", &ChestPanel::rewardVideoPlayed).hidden();
    s.field("adTag", &ChestPanel::adTag).hidden();
    s.field("rewardString", &ChestPanel::rewardString).hidden();
    s.method("OpenChest", &ChestPanel::OpenChest);
    s.method("SetFillAmountTarget", &ChestPanel::SetFillAmountTarget);
    s.method("ClosePanel", &ChestPanel::ClosePanel);
}

void ChestPanel::onEnable() {
    if (engine::Button* b = openChestButton.get()) {
        // This runs on every activation, so the old listener has to go first; otherwise one tap
        // would count twice in the second showing.
        b->onClick.removeAllListeners();
        b->onClick.addListener(this, [this] { OpenChest(); });
    }
    if (engine::Button* b = okButton.get()) {
        b->onClick.removeAllListeners();
        b->onClick.addListener(this, [this] { ClosePanel(); });
    }
    if (engine::Image* bar = progressBar.get()) bar->setFillAmount(0.f);
    chestIsOpen = false;
    rewardVideoPlayed = false;
    fillAmountTarget = 0.f;
    hitTimer = 0.f;
    // The tag is read once per showing, from the manager in an editor run and from the facade
    // elsewhere. With no facade it is false: no video is requested and taps alone must fill the
    // bar.
    if (engine::app().isEditor()) {
        adTag = AdModuleManager::Instance().debugAdTag;
    } else {
        AdEmpty* facade = AdEmpty::Instance.get();
        adTag = facade && facade->AdTag;
    }
}

void ChestPanel::OpenChest() {
    hitTimer = 0.f;
    // Each tap adds 0.025, so a full target takes 40 taps, plus what drains between them.
    // Resetting hitTimer holds off the drain.
    fillAmountTarget = std::min(fillAmountTarget + 0.025f, 1.f);
}

void ChestPanel::SetFillAmountTarget() {
    fillAmountTarget = 1.f;
}

bool ChestPanel::videoAllowed() const {
    const engine::Application& app = engine::app();
    // An editor run stands for the authoring tools on a desktop, where the host's switch is
    // not consulted.
    if (app.isEditor()) return true;
    return app.platform() == engine::RuntimePlatform::Android &&
           AdModuleManager::Instance().EnableAD;
}

void ChestPanel::fixedUpdate() {
    const float dt = float(engine::time().deltaTime());
    engine::Image* barImage = progressBar.get();
    float bar = barImage ? barImage->fillAmount() : 0.f;
    // Closes a share of the gap each step. With dt 0.02 the share is 0.2, so a target of 0.275
    // moves the bar from 0 to 0.055, then to 0.099. The cap at 1 keeps a long step from
    // overshooting the target.
    bar += (fillAmountTarget - bar) * std::min(10.f * dt, 1.f);
    if (barImage) {
        barImage->setFillAmount(bar);
        bar = barImage->fillAmount();
    } else {
        bar = std::clamp(bar, 0.f, 1.f);
    }

    if (engine::Animator* anim = chestAnim.get())
        anim->speed = bar < 0.25f ? 1.f : bar < 0.5f ? 1.5f : bar < 0.75f ? 2.f : 2.5f;

    hitTimer += dt;
    // The target starts to drain 0.3 s after the last tap, by 0.01 a second, and stops draining
    // once the chest is open.
    if (hitTimer > 0.3f && !chestIsOpen)
        fillAmountTarget = std::max(fillAmountTarget - 0.01f * dt, 0.f);

    if (bar >= 0.25f && !rewardVideoPlayed && adTag) {
        AdEmpty* facade = AdEmpty::Instance.get();
        if (facade) {
            // While the video is not allowed this block runs again every step, so the panel's own
            // listener is removed before it is added to keep just one.
            facade->RewardVideoEndCallback.removeListeners(this);
            facade->RewardVideoEndCallback.addListener(this, [this] { SetFillAmountTarget(); });
        }
        if (videoAllowed()) {
            rewardVideoPlayed = true;
            if (facade) facade->ADShowReward("宝箱激励");
        } else {
            engine::log().info(std::string("未启用广告 EnableAD:") +
                               (AdModuleManager::Instance().EnableAD ? "True" : "False"));
        }
    }

    if (bar >= 0.99f && !chestIsOpen) {
        // Set before the reward runs, so the reward is paid once per showing however long the bar
        // stays at the top.
        chestIsOpen = true;
        if (videoRewardAction) videoRewardAction();
        startRoutine(ShowTipPanel());
    }
}

engine::Routine ChestPanel::ShowTipPanel() {
    co_await engine::wait(0.5);
    engine::GameObject* tip = TipRewardPanel.get();
    if (!tip) co_return;
    tip->setActive(true);
    if (rewardString.empty()) co_return;
    if (engine::Transform* t = tip->transform().find("RewardText"))
        if (auto* text = t->gameObject().getComponent<engine::Text>()) text->text = rewardString;
}

void ChestPanel::ClosePanel() {
    // onEnable does not hide the notice, so it is hidden here; otherwise it would still be active
    // at the next showing.
    if (engine::GameObject* tip = TipRewardPanel.get()) tip->setActive(false);
    gameObject().setActive(false);
}

void ChestPanel::onDestroy() {
    // The listener captures this panel and the facade can outlive it, so it must not stay
    // registered after the panel is gone.
    if (AdEmpty* facade = AdEmpty::Instance.get())
        facade->RewardVideoEndCallback.removeListeners(this);
}

}  // namespace Orvane::AdModule
