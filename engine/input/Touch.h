#pragma once
#include "engine/math/Math.h"

namespace engine {

/// Where a touch is in its life during the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger on the screen as the current frame sees it. Positions are screen pixels with the
/// origin at the bottom left and y up.
struct Touch {
    /// Stable for the touch's whole life; on desktop the mouse is finger 0.
    int fingerId = 0;
    Vec2 position{0.f};
    /// Movement this frame.
    Vec2 deltaPosition{0.f};
    /// A touch that begins and ends within one frame reads as Ended in that frame.
    TouchPhase phase = TouchPhase::Began;
    /// Where the finger went down.
    Vec2 startPosition{0.f};
};

}  // namespace engine
