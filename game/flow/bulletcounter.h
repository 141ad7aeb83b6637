#pragma once
#include <memory>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelOutcome.h"

/// The level's ammunition: bullet icons, count text, the two losses, and the navigation
/// handlers of the level's buttons.
class bulletcounter : public engine::Component {
  public:
    /// Bullets a level starts with.
    static constexpr int kAmmoAtStart = 8;
    static inline int ammoAmount = 0;
    static inline bool shoot = false;
    static inline int ad = 0;
    static inline LevelOutcome outcome = LevelOutcome::Playing;
    /// Bullets the level has given so far: the start's and every grant since.
    static inline int ammoGiven = 0;

    engine::Ref<engine::Image> b1, b2, b3, b4, b5, b6;
    std::shared_ptr<const engine::Sprite> empty;
    engine::Ref<engine::Text> uitext;
    engine::Ref<engine::GameObject> gameover;
    engine::Ref<engine::GameObject> Radial;
    /// The game-over panel's line that says why the level was lost; may be absent.
    engine::Ref<engine::Text> lossreason;

    /// The game-over panel's lines for the two losses.
    static constexpr const char* kInnocentHit = "你误伤了无辜的平民";
    static constexpr const char* kOutOfAmmo = "子弹打光了，敌人还在";

    static void describe(engine::Schema<bulletcounter>& s);
    void start() override;
    void update() override;

    void AddAmmoAmount();
    void RadialShine();
    void nextlevel();
    void retry();
    void BackToMain();
    /// The loss interstitial, once per level.
    void LevelFailAds();

  private:
    void wait();
    engine::Routine lost();
    void showAmmo();
    void showLoss(const char* reason);
};
