#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

/// The root of a screen-space user interface. Its elements are laid out in the reference
/// resolution; the whole canvas is scaled to fill the screen. A canvas inside another canvas
/// is laid out as an element of the outer one.
class Canvas : public Component {
  public:
    /// Size the layout is authored for, in canvas units.
    Vec2 referenceResolution{1280.f, 720.f};
    /// 0 scales with the screen width, 1 with the height, in between a logarithmic blend.
    float matchWidthOrHeight = 0.f;
    /// Canvases with higher orders are drawn above and take the pointer first.
    int sortOrder = 0;

    /// The authored fields (and their content checks) of this type.
    static void describe(Schema<Canvas>& s) {
        s.field("referenceResolution", &Canvas::referenceResolution);
        s.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).range(0, 1);
        s.field("sortOrder", &Canvas::sortOrder);
        s.disallowMultiple();
        s.check([](const Canvas& c, std::vector<std::string>& problems) {
            if (!(c.referenceResolution.x > 0.f && c.referenceResolution.y > 0.f))
                problems.push_back("referenceResolution must be positive in both directions");
            if (!(c.matchWidthOrHeight >= 0.f && c.matchWidthOrHeight <= 1.f))
                problems.push_back("matchWidthOrHeight must be within 0..1");
        });
    }
};

}  // namespace engine
