#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

/// The settings panel of the menu and the pause panel: aim sensitivity, music, sound and the
/// way the rifle fires. Every change is stored and applies at once.
class SettingsPanel : public engine::Component {
  public:
    /// Shown by `Open`, hidden by `Close`.
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::Button> sensitivityDown, sensitivityUp;
    engine::Ref<engine::Text> sensitivityText;
    engine::Ref<engine::Button> musicButton;
    engine::Ref<engine::Text> musicText;
    engine::Ref<engine::Button> soundButton;
    engine::Ref<engine::Text> soundText;
    engine::Ref<engine::Button> fireButton;
    engine::Ref<engine::Text> fireText;
    engine::Ref<engine::Button> closeButton;

    /// What the panel says for each setting.
    static std::string sensitivityLabel(int percent);
    static const char* onOffLabel(bool on);
    static const char* fireLabel(bool fireButton);

    static void describe(engine::Schema<SettingsPanel>& s);
    void start() override;

    void Open();
    void Close();

  private:
    void bind(engine::Ref<engine::Button>& button, void (SettingsPanel::*fn)());
    void lessSensitive();
    void moreSensitive();
    void toggleMusic();
    void toggleSound();
    void toggleFiring();
    void show();
};
