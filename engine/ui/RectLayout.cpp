/*
 * Computes where elements land on the screen. canvasSpace makes the outermost frame from the scale
 * factor, and childSpace derives each further frame from its parent's, so frames have to be
 * computed from the canvas downwards.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float canvasScaleFactor(const Canvas& canvas, Vec2 screenSize) {
    const Vec2 ref = canvas.referenceResolution;
    // Written as a negation so that NaN sizes also fall back to a factor of 1, which keeps the
    // divisions and logarithms below valid.
    if (!(ref.x > 0.f && ref.y > 0.f && screenSize.x > 0.f && screenSize.y > 0.f)) return 1.f;
    if (canvas.screenMatchMode == ScreenMatchMode::Expand)
        return std::min(screenSize.x / ref.x, screenSize.y / ref.y);
    // Blending the logarithms keeps a match of 0.5 fair between widening and heightening.
    const float byWidth = std::log2(screenSize.x / ref.x);
    const float byHeight = std::log2(screenSize.y / ref.y);
    const float match = std::clamp(canvas.matchWidthOrHeight, 0.f, 1.f);
    // With ratios of 2 by width and 0.5 by height, the logarithms are 1 and -1; a match of 0.5
    // gives 0, hence a factor of 1, where a plain average would give 1.25.
    return std::exp2(byWidth + (byHeight - byWidth) * match);
}

RectSpace canvasSpace(const Canvas& canvas, Vec2 screenSize) {
    const float factor = canvasScaleFactor(canvas, screenSize);
    RectSpace space;
    space.local = {Vec2(0.f), screenSize / factor};
    space.scale = Vec2(factor);
    return space;
}

RectSpace childSpace(const RectSpace& parent, const RectTransform* rect, Vec2 localScale) {
    // Without a RectTransform the child stretches over its parent.
    const Vec2 anchorMin = rect ? rect->anchorMin : Vec2(0.f);
    const Vec2 anchorMax = rect ? rect->anchorMax : Vec2(1.f);
    const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
    const Vec2 anchoredPosition = rect ? rect->anchoredPosition : Vec2(0.f);
    const Vec2 sizeDelta = rect ? rect->sizeDelta : Vec2(0.f);

    const Vec2 parentSize = parent.local.size();
    const Vec2 anchorLow = parent.local.min + anchorMin * parentSize;
    const Vec2 anchorHigh = parent.local.min + anchorMax * parentSize;
    const Vec2 size = anchorHigh - anchorLow + sizeDelta;
    const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;

    RectSpace space;
    // Zero is the pivot, so a size of 100 with pivot 0.25 spans -25 to 75, and scaling leaves the
    // pivot in place.
    space.local = {-pivot * size, (Vec2(1.f) - pivot) * size};
    space.origin = parent.origin + parent.scale * pivotAt;
    space.scale = parent.scale * localScale;
    return space;
}

}  // namespace engine
