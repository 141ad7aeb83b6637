#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/media/Animator.h"
#include "engine/ui/RectTransform.h"

/// Draws the chest's animation: the chest rocks from side to side and swells a little, faster
/// and wider as the animator's playback speed rises. It moves in game time, so a paused game
/// holds it still.
class ChestShake : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    /// Rocks a second at playback speed 1.
    float frequency = 1.5f;
    /// Sideways swing in canvas units at playback speed 1.
    float amplitude = 3.f;

    static void describe(engine::Schema<ChestShake>& s);
    void onEnable() override;
    void update() override;

  private:
    float phase_ = 0.f;
    bool placed_ = false;
    engine::Vec2 rest_{0.f};
};
