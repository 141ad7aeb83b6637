#pragma once
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class RectTransform;

/// The frame of one laid-out element: its rect in its own units and how those units map to
/// screen pixels (origin bottom left, y up).
struct RectSpace {
    /// The element's rect in its own units, around its pivot point.
    Rect local;
    /// Screen position of the pivot point (the origin of the own units).
    Vec2 origin{0.f};
    /// Screen pixels per own unit.
    Vec2 scale{1.f};

    /// The element's rect in screen pixels.
    Rect screen() const { return {origin + local.min * scale, origin + local.max * scale}; }
};

/// How much `canvas` is scaled to fill a screen of `screenSize` pixels.
float canvasScaleFactor(const Canvas& canvas, Vec2 screenSize);
/// The frame of a root canvas: the whole screen, in canvas units.
RectSpace canvasSpace(const Canvas& canvas, Vec2 screenSize);
/// The frame of a child of `parent` placed by `rect` (null: it fills the parent), scaled about
/// its pivot by `localScale`.
RectSpace childSpace(const RectSpace& parent, const RectTransform* rect, Vec2 localScale);

}  // namespace engine
