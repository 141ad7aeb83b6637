#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

/// A shape drawn over the game and its canvases, in screen pixels (origin bottom left): a host's
/// panels, the notices of a watched run.
struct OverlayShape {
    Rect rect;
    Vec4 color{0.f};
    std::string text;  // drawn in `rect` when not empty, broken into lines that fit its width
    float textSize = 0.f;
    Vec4 textColor{1.f};
    TextAlignment alignment = TextAlignment::MiddleCenter;
};

/// What a host outside the game shows over it in a window, as a device's advertisements lie
/// over an app: the backend draws `overlay()` after the game and offers it each press first.
class HostOverlay {
  public:
    virtual ~HostOverlay() = default;
    /// The shapes to draw on a screen of `screen` pixels, bottom to top.
    virtual std::vector<OverlayShape> overlay(Vec2 screen) const = 0;
    /// A press at screen point `p`: true when it belongs to the host, never to the game.
    virtual bool press(Vec2 p, Vec2 screen) = 0;
};

}  // namespace engine
