#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

/// How a canvas is scaled to the screen.
enum class ScreenMatchMode {
    /// By the width, the height or a blend of the two (`matchWidthOrHeight`).
    MatchWidthOrHeight,
    /// By the smaller of the two, so that the whole reference resolution is on every screen
    /// and the canvas grows in the other direction (a landscape layout on a portrait screen).
    Expand
};

/// The root of a screen-space user interface. Its elements are laid out in the reference
/// resolution; the whole canvas is scaled to fill the screen. A canvas inside another canvas
/// is laid out as an element of the outer one.
class Canvas : public Component {
  public:
    /// Size the layout is authored for, in canvas units.
    Vec2 referenceResolution{1280.f, 720.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// 0 scales with the screen width, 1 with the height, in between a logarithmic blend.
    float matchWidthOrHeight = 0.f;
    /// Canvases with higher orders are drawn above and take the pointer first.
    int sortOrder = 0;
    /// A canvas inside another is drawn with it, in hierarchy order; one that overrides sorting
    /// is drawn, and takes the pointer, by its own `sortOrder` among the root canvases (still
    /// laid out as an element of the outer one).
    bool overrideSorting = false;

    /// Joins and leaves the runtime's list of canvases.
    void onEnable() override;
    void onDisable() override;

    /// The authored fields (and their content checks) of this type.
    static void describe(Schema<Canvas>& s) {
        s.field("referenceResolution", &Canvas::referenceResolution);
        s.field("screenMatchMode", &Canvas::screenMatchMode)
            .names({"matchWidthOrHeight", "expand"});
        s.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight).range(0, 1);
        s.field("sortOrder", &Canvas::sortOrder);
        s.field("overrideSorting", &Canvas::overrideSorting);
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
