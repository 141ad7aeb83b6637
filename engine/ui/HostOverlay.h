#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

/// A shape that a host draws over the game, in screen pixels (origin bottom left).
struct OverlayShape {
    Rect rect;
    Vec4 color{0.f};
    std::string text;  // drawn centred in `rect` when not empty
    float textSize = 0.f;
    Vec4 textColor{1.f};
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
