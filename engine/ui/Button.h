#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

/// A press and a release of the same pointer on this button is a click, which invokes
/// `onClick`. The pointer reaches the button through a raycast-target graphic on its object
/// or a child; the nearest enabled button at or above the graphic takes it.
class Button : public Component {
  public:
    /// A button that is not interactable still takes the pointer but never clicks.
    bool interactable = true;
    /// Authored bindings (kept by `removeAllListeners`) and run-time listeners.
    Event onClick;

    /// The authored fields (and their content checks) of this type.
    static void describe(Schema<Button>& s) {
        s.field("interactable", &Button::interactable);
        s.field("onClick", &Button::onClick);
    }
};

}  // namespace engine
