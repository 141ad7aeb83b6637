#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

namespace engine {

/// Clips the drawing of this object's children to its own rect (a scroll view's viewport).
class RectMask : public Component {
  public:
    /// The authored fields of this type (none).
    static void describe(Schema<RectMask>&) {}
};

}  // namespace engine
