#pragma once
#include <string>

#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

/// A shape drawn over the game and its canvases, in screen pixels (origin bottom left): the
/// desktop host's panels, the notices of a watched run.
struct OverlayShape {
    Rect rect;
    Vec4 color{0.f};
    std::string text;  // drawn in `rect` when not empty, broken into lines that fit its width
    float textSize = 0.f;
    Vec4 textColor{1.f};
    TextAlignment alignment = TextAlignment::MiddleCenter;
};

}  // namespace engine
