#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// Where text sits in its rect.
enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text label on a canvas. Unlike images, texts do not take the pointer unless asked to.
class Text : public Graphic {
  public:
    Text() {
        raycastTarget = false;
        color = {0.196f, 0.196f, 0.196f, 1.f};
    }

    std::string text;
    /// Glyph height in canvas units.
    int fontSize = 14;
    TextAlignment alignment = TextAlignment::UpperLeft;

    /// The authored fields (and their content checks) of this type.
    static void describe(Schema<Text>& s) {
        describeGraphic(s);
        s.field("text", &Text::text);
        s.field("fontSize", &Text::fontSize);
        s.field("alignment", &Text::alignment)
            .names({"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                    "middleRight", "lowerLeft", "lowerCenter", "lowerRight"});
        s.check([](const Text& t, std::vector<std::string>& problems) {
            if (t.fontSize <= 0) problems.push_back("fontSize must be positive");
        });
    }
};

}  // namespace engine
