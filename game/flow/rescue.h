#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

/// Hostage levels: the hostages come out once no enemy is left.
class rescue : public engine::Component {
  public:
    engine::Ref<engine::GameObject> hostages;
    engine::Ref<engine::GameObject> winpanel;

    static void describe(engine::Schema<rescue>& s);
    void start() override;
    void update() override;
};
