/*
 * Shows the fire button while the gun aims and the setting is on, and passes its clicks to the
 * gun. update acts only when the wanted state differs from the current one, so the button is
 * placed once per showing and does not change sides while the finger moves.
 */
#include "game/rifle/FireButton.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/Settings.h"

void FireButton::describe(engine::Schema<FireButton>& s) {
    s.field("button", &FireButton::button).required();
    s.field("gun", &FireButton::gun).required();
    s.field("margin", &FireButton::margin);
}

void FireButton::start() {
    button->onClick.addListener(this, [this] {
        if (Gun* g = gun.get()) g->FireFromButton();
    });
}

void FireButton::update() {
    Gun* g = gun.get();
    const bool wanted = g && g->aiming() && GameSettings::fireButton();
    engine::GameObject& object = button->gameObject();
    if (wanted == object.activeSelf()) return;
    if (wanted) placeAwayFromFinger();
    object.setActive(wanted);
}

void FireButton::placeAwayFromFinger() {
    auto* rect = button->gameObject().getComponent<engine::RectTransform>();
    if (!rect) return;
    const auto finger = engine::input().pointerPosition(0);
    const float middle = engine::eventSystem().screenSize().x / 2.f;
    // On a screen 1000 wide, a finger at 300 puts the button in the lower right corner, 60 units
    // inward by default; a finger at 500 or beyond puts it on the left. With no pointer it goes
    // right.
    const bool onRight = !finger || finger->x < middle;
    const float side = onRight ? 1.f : 0.f;
    rect->anchorMin = rect->anchorMax = rect->pivot = {side, 0.f};
    rect->anchoredPosition = {onRight ? -margin.x : margin.x, margin.y};
}
