#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

/// The in-level control panel: a pause button that freezes the game behind an overlay, and the
/// overlay's continue, back-to-menu and skip-for-a-video actions.
class ZJKPanel : public engine::Component {
  public:
    engine::Ref<engine::Button> button_showPause;
    engine::Ref<engine::GameObject> img_pause;
    engine::Ref<engine::Button> button_backToMain;
    engine::Ref<engine::Button> button_continue;
    engine::Ref<engine::Button> button_Skip;

    static void describe(engine::Schema<ZJKPanel>& s);
    void start() override;

    /// Freezes the game and shows the overlay.
    void ShowPause();
    /// Unfreezes the game and hides the overlay.
    void Continue();
    /// Unfreezes the game and returns to the menu through the boot scene.
    void BackToMain();
    /// Offers a video that skips to the next level.
    void Skip();

  private:
    void SkipLevel();
};
