/*
 * Keeps a level's bullet count in statics that other classes can reach and turns it into icons,
 * text and the two ways of losing. update() watches the shared state: a shot redraws the display,
 * an empty count with enemies left starts lost(), and a raised InnocentLoss schedules wait().
 * outcome arbitrates between these losses and a win, so it is set before the delayed loss starts
 * and read again when the delay ends. The navigation handlers request a native advertisement and
 * then load a scene.
 */
#include "game/flow/bulletcounter.h"

#include <string>

#include "engine/core/Runtime.h"
#include "game/campaign/Progression.h"
#include "game/flow/InnocentLoss.h"
#include "game/flow/enemeymoniter.h"
#include "game/flow/sfx.h"
#include "game/monetisation/AdEmpty.h"
#include "game/monetisation/admodule/AdModuleManager.h"

void bulletcounter::describe(engine::Schema<bulletcounter>& s) {
    s.field("b1", &bulletcounter::b1);
    s.field("b2", &bulletcounter::b2);
    s.field("b3", &bulletcounter::b3);
    s.field("b4", &bulletcounter::b4);
    s.field("b5", &bulletcounter::b5);
    s.field("b6", &bulletcounter::b6);
    s.field("empty", &bulletcounter::empty);
    s.field("uitext", &bulletcounter::uitext);
    s.field("gameover", &bulletcounter::gameover).required();
    s.field("Radial", &bulletcounter::Radial);
    s.field("lossreason", &bulletcounter::lossreason);
    s.method("AddAmmoAmount", &bulletcounter::AddAmmoAmount);
    s.method("RadialShine", &bulletcounter::RadialShine);
    s.method("wait", &bulletcounter::wait);
    s.method("nextlevel", &bulletcounter::nextlevel);
    s.method("retry", &bulletcounter::retry);
    s.method("BackToMain", &bulletcounter::BackToMain);
    s.method("LevelFailAds", &bulletcounter::LevelFailAds);
}

namespace {
void nativeAd() {
    // Passing true requests the advertisement even on platforms where ADShowNative(false) would
    // decline it.
    if (AdEmpty* facade = AdEmpty::Instance.get()) facade->ADShowNative(true);
}
}  // namespace

void bulletcounter::start() {
    // Statics outlive a scene load, so without these resets a retried level would go on with the
    // old count and outcome.
    ammoAmount = kAmmoAtStart;
    ammoGiven = kAmmoAtStart;
    outcome = LevelOutcome::Playing;
    gameover->setActive(false);
    ad = 1;
    auto& chest = Orvane::AdModule::AdModuleManager::Instance();
    // The chest panel may answer after this level has gone; whileAlive() then drops the grant.
    chest.AddChestPanelReward(whileAlive(*this, [this] { AddAmmoAmount(); }), "恭喜你获得2颗子弹");
    chest.ShowChestPanel(1.0f);
}

void bulletcounter::update() {
    if (shoot) {
        // Icon k turns spent when the count falls to 6 - k; 8 bullets leave two shots unshown.
        const engine::Ref<engine::Image>* icons[] = {&b6, &b5, &b4, &b3, &b2, &b1};
        // A count of 5 selects icons[5], which is b1, and 0 selects b6. The test also keeps 6, 7
        // and negative counts from indexing outside the array.
        if (ammoAmount >= 0 && ammoAmount <= 5) {
            if (engine::Image* icon = icons[ammoAmount]->get()) icon->sprite = empty;
        }
        showAmmo();
    }
    if (ammoAmount <= 0 && enemeymoniter::enemiesLeft > 0 && outcome == LevelOutcome::Playing) {
        // Leaving Playing at once stops later frames from starting further lost() routines.
        outcome = LevelOutcome::AmmoLossPending;
        startRoutine(lost());
    }
    if (InnocentLoss::raised) {
        InnocentLoss::raised = false;
        invoke("wait", 1.5);
    }
}

engine::Routine bulletcounter::lost() {
    // An innocent hit can also end the level during this wait: wait() sets Lost, and the test
    // below then keeps its reason on the panel.
    co_await engine::wait(3);
    // A win while this waited takes the level.
    if (outcome != LevelOutcome::AmmoLossPending) co_return;
    outcome = LevelOutcome::Lost;
    showLoss(kOutOfAmmo);
    LevelFailAds();
}

void bulletcounter::LevelFailAds() {
    if (ad != 1) return;
    if (AdEmpty* facade = AdEmpty::Instance.get()) facade->ADShowChaPing();
    ad = 0;
}

void bulletcounter::wait() {
    showLoss(kInnocentHit);
    if (outcome != LevelOutcome::Won) outcome = LevelOutcome::Lost;
    if (sfx* player = sfx::instance.get()) player->lost();
}

void bulletcounter::AddAmmoAmount() {
    ammoAmount += 2;
    ammoGiven += 2;
    showAmmo();
}

void bulletcounter::RadialShine() {
    Radial->setActive(false);
}

void bulletcounter::showLoss(const char* reason) {
    if (engine::Text* t = lossreason.get()) t->text = reason;
    gameover->setActive(true);
}

void bulletcounter::showAmmo() {
    if (engine::Text* t = uitext.get()) t->text = std::to_string(ammoAmount);
}

void bulletcounter::nextlevel() {
    nativeAd();
    const int next = nextLevelAfter(engine::scenes().activeIndex());
    // Stored before the load, so that the menu's start button resumes from the new level.
    engine::store().setInt(kLevelKey, next);
    engine::scenes().load(playableLevel(next));
}

void bulletcounter::retry() {
    nativeAd();
    engine::scenes().load(engine::scenes().activeName());
}

void bulletcounter::BackToMain() {
    nativeAd();
    engine::scenes().load(kBootScene);
}
