#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

/// The menu's start button: enters the stored level.
class levelloader : public engine::Component {
  public:
    /// Overlay shown while the level loads.
    engine::Ref<engine::GameObject> Loading;

    static void describe(engine::Schema<levelloader>& s);
    void awake() override;

    void TapToStart();
    void PrivacyPolicy();
    void MoreGame();
};
