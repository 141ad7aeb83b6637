#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

/// Shows the level's start hint for 2 s of game time.
class info : public engine::Component {
  public:
    engine::Ref<engine::GameObject> startinfo;

    static void describe(engine::Schema<info>& s);
    void start() override;
    void update() override;

  private:
    engine::Routine hideLater();
    bool waiting_ = false;
};
