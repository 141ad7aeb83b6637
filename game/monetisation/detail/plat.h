#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

/// Keeps its object visible only on the OPPO store platform.
class plat : public engine::Component {
  public:
    static void describe(engine::Schema<plat>& s);
    void start() override;

  private:
    engine::Ref<engine::GameObject> self;
};
