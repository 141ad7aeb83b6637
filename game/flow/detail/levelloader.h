#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

/// The menu's way into a level, for the start button and the level map alike: a native
/// advertisement, the `loading` overlay, then the level (`level`, when the build holds it).
void enterLevelFromMenu(engine::GameObject* loading, int level);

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
