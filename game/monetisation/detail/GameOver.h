#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

/// Sits on the game-over panel: every time the panel opens, an interstitial is asked for.
class GameOver : public engine::Component {
  public:
    static void describe(engine::Schema<GameOver>& s);
    void onEnable() override;
};
