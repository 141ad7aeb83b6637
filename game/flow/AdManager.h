#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

/// Boot forwarder: the boot scene's only job is to move on to the menu.
class AdManager : public engine::Component {
  public:
    static void describe(engine::Schema<AdManager>& s);
    void start() override;
};
