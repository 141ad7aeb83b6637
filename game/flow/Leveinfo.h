#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

/// The level's briefing: game time stands still until the first touch.
class Leveinfo : public engine::Component {
  public:
    engine::Ref<engine::GameObject> info;
    engine::Ref<engine::GameObject> panel;

    static void describe(engine::Schema<Leveinfo>& s);
    void start() override;
    void update() override;
};
