#pragma once
#include <string>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"

/// Sends one request to the ad facade that serves the run when its button is clicked. A scene's
/// own facade copy removes itself once the first one exists, so a scene cannot bind its
/// buttons to the facade directly.
class AdRequestButton : public engine::Component {
  public:
    /// The facade operation to call, by name ("ADShowMoreExciting", "YinSiZhengCe", ...).
    std::string request;

    static void describe(engine::Schema<AdRequestButton>& s);
    void awake() override;

    /// Calls `request` on `AdEmpty::Instance`, when there is one.
    void Send();
};
