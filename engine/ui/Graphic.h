#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

/// Something a canvas draws (an image, a text). Only graphics that are raycast targets take
/// the pointer; a button receives presses through a graphic on its object or below it.
class Graphic : public Component {
  public:
    Color color{1.f, 1.f, 1.f, 1.f};
    /// Whether the pointer can hit this graphic.
    bool raycastTarget = true;

  protected:
    /// Declares the fields every graphic shares, for `describe` of a derived type.
    template <class T>
    static void describeGraphic(Schema<T>& s) {
        s.template field<Color>("color", &T::color);
        s.template field<bool>("raycastTarget", &T::raycastTarget);
    }
};

}  // namespace engine
