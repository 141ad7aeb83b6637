/*
 * Connects the settings panel's buttons to `GameSettings`. Each press reads the present value from
 * the store, writes the changed one and then calls `show`, which fills the labels from the store
 * again. The panel holds no values of its own, so the labels cannot drift from what is stored.
 */
#include "game/flow/SettingsPanel.h"

#include <string>

#include "game/flow/Settings.h"

void SettingsPanel::describe(engine::Schema<SettingsPanel>& s) {
    s.field("panel", &SettingsPanel::panel).required();
    s.field("sensitivityDown", &SettingsPanel::sensitivityDown).required();
    s.field("sensitivityUp", &SettingsPanel::sensitivityUp).required();
    s.field("sensitivityText", &SettingsPanel::sensitivityText);
    s.field("musicButton", &SettingsPanel::musicButton).required();
    s.field("musicText", &SettingsPanel::musicText);
    s.field("soundButton", &SettingsPanel::soundButton).required();
    s.field("soundText", &SettingsPanel::soundText);
    s.field("fireButton", &SettingsPanel::fireButton).required();
    s.field("fireText", &SettingsPanel::fireText);
    s.field("closeButton", &SettingsPanel::closeButton).required();
    s.method("Open", &SettingsPanel::Open);
    s.method("Close", &SettingsPanel::Close);
}

std::string SettingsPanel::sensitivityLabel(int percent) {
    return std::to_string(percent) + "%";
}

const char* SettingsPanel::onOffLabel(bool on) {
    return on ? "开" : "关";
}

const char* SettingsPanel::fireLabel(bool fireButton) {
    return fireButton ? "按钮开火" : "松手开火";
}

// Wraps the member function in a listener registered for this component; an empty button reference
// is skipped.
void SettingsPanel::bind(engine::Ref<engine::Button>& button, void (SettingsPanel::*fn)()) {
    if (engine::Button* b = button.get())
        b->onClick.addListener(this, [this, fn] { (this->*fn)(); });
}

// Listeners are added here and not in `Open`, because a second opening would add them again and
// one press would then toggle twice, changing nothing.
void SettingsPanel::start() {
    bind(sensitivityDown, &SettingsPanel::lessSensitive);
    bind(sensitivityUp, &SettingsPanel::moreSensitive);
    bind(musicButton, &SettingsPanel::toggleMusic);
    bind(soundButton, &SettingsPanel::toggleSound);
    bind(fireButton, &SettingsPanel::toggleFiring);
    bind(closeButton, &SettingsPanel::Close);
    // Fills the labels even if the panel is visible without `Open` having been called.
    show();
}

void SettingsPanel::Open() {
    // Refreshed before the panel appears, so it does not show labels from before a change made
    // elsewhere.
    show();
    panel->setActive(true);
}

void SettingsPanel::Close() {
    panel->setActive(false);
}

void SettingsPanel::lessSensitive() {
    // The setter keeps the range: at 50 this asks for 40 and 50 is stored again.
    GameSettings::setAimSensitivity(GameSettings::aimSensitivity() -
                                    GameSettings::kSensitivityStep);
    show();
}

void SettingsPanel::moreSensitive() {
    // At 200 this asks for 210 and stays at 200; a stored 195 goes to 200.
    GameSettings::setAimSensitivity(GameSettings::aimSensitivity() +
                                    GameSettings::kSensitivityStep);
    show();
}

void SettingsPanel::toggleMusic() {
    // The setter also starts or stops the music, so nothing more is needed here.
    GameSettings::setMusicOn(!GameSettings::musicOn());
    show();
}

void SettingsPanel::toggleSound() {
    GameSettings::setSoundOn(!GameSettings::soundOn());
    show();
}

void SettingsPanel::toggleFiring() {
    GameSettings::setFireButton(!GameSettings::fireButton());
    show();
}

// Reads the settings back instead of taking the requested values, so a sensitivity limited by the
// setter shows as it was stored. The text fields are not required, hence the null tests.
void SettingsPanel::show() {
    if (engine::Text* t = sensitivityText.get())
        t->text = sensitivityLabel(GameSettings::aimSensitivity());
    if (engine::Text* t = musicText.get()) t->text = onOffLabel(GameSettings::musicOn());
    if (engine::Text* t = soundText.get()) t->text = onOffLabel(GameSettings::soundOn());
    if (engine::Text* t = fireText.get()) t->text = fireLabel(GameSettings::fireButton());
}
