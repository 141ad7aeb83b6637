/*
 * Wires the in-level pause controls and carries out their actions. Pausing sets the time scale to
 * 0, and both continuing and returning to the menu set it back to 1; each of these three also asks
 * for a native advertisement. Skipping goes through the facade's reward offer, and the level
 * changes only when that reward runs.
 */
#include "game/monetisation/ZJKPanel.h"

#include "engine/core/Runtime.h"
#include "game/campaign/Progression.h"
#include "game/monetisation/AdEmpty.h"

namespace {

void nativeAd() {
    if (AdEmpty* facade = AdEmpty::Instance.get()) facade->ADShowNative(true);
}

// An unset button reference is passed over, so the remaining buttons are still wired.
void bind(const engine::Ref<engine::Button>& button, engine::Object* owner,
          std::function<void()> fn) {
    if (engine::Button* b = button.get()) b->onClick.addListener(owner, std::move(fn));
}

}  // namespace

void ZJKPanel::describe(engine::Schema<ZJKPanel>& s) {
    s.field("button_showPause", &ZJKPanel::button_showPause).required();
    s.field("img_pause", &ZJKPanel::img_pause).required();
    s.field("button_backToMain", &ZJKPanel::button_backToMain).required();
    s.field("button_continue", &ZJKPanel::button_continue).required();
    s.field("button_Skip", &ZJKPanel::button_Skip).required();
}

void ZJKPanel::start() {
    bind(button_showPause, this, [this] { ShowPause(); });
    bind(button_continue, this, [this] { Continue(); });
    bind(button_backToMain, this, [this] { BackToMain(); });
    bind(button_Skip, this, [this] { Skip(); });
    if (engine::GameObject* overlay = img_pause.get()) overlay->setActive(false);
}

void ZJKPanel::ShowPause() {
    engine::time().setTimeScale(0.f);
    if (engine::GameObject* overlay = img_pause.get()) overlay->setActive(true);
    nativeAd();
}

void ZJKPanel::Continue() {
    engine::time().setTimeScale(1.f);
    if (engine::GameObject* overlay = img_pause.get()) overlay->setActive(false);
    nativeAd();
}

void ZJKPanel::BackToMain() {
    // Restored here because this way out of the pause does not pass through `Continue`.
    engine::time().setTimeScale(1.f);
    engine::scenes().load(kBootScene);
    nativeAd();
}

void ZJKPanel::Skip() {
    AdEmpty* facade = AdEmpty::Instance.get();
    if (!facade) return;
    // The lambda uses `this`, so `whileAlive` drops the reward if the panel is gone when the video
    // ends.
    facade->ShowRewardPanel("观看视频跳过本关", whileAlive(*this, [this] { SkipLevel(); }));
}

void ZJKPanel::SkipLevel() {
    const int next = nextLevelAfter(engine::scenes().activeIndex());
    engine::store().setInt(kLevelKey, next);
    engine::scenes().load(playableLevel(next));
}
