#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/rifle/Gun.h"

/// The on-screen fire button of the fire-button setting: shown while the finger aims, on the
/// side of the screen away from that finger; a tap on it fires the rifle.
class FireButton : public engine::Component {
  public:
    engine::Ref<engine::Button> button;
    engine::Ref<Gun> gun;
    /// Distance of the button from the screen's lower corner, in canvas units.
    engine::Vec2 margin{60.f, 60.f};

    static void describe(engine::Schema<FireButton>& s);
    void start() override;
    void update() override;

  private:
    void placeAwayFromFinger();
};
