#pragma once
#include <cstdint>
#include <map>
#include <optional>

#include "engine/math/Math.h"

namespace engine {

class Input;

/// Turns window pointer events into the runtime's touches. Window points have the origin at
/// the top left with y down, in window units; touches are screen pixels with the origin at the
/// bottom left and y up. The mouse is finger 0; each touch takes the lowest free finger id, so
/// on a touch screen without a mouse the first finger is 0 as well.
class PointerInput {
  public:
    explicit PointerInput(Input& input) : input_(input) {}

    /// Sizes of the window (in its event units) and of the screen the game sees (pixels).
    void setSizes(Vec2 window, Vec2 screen);

    /// The left mouse button went down or up at window point `at`.
    void mouseButton(bool down, Vec2 at);
    /// The mouse is now at window point `at`.
    void mouseMoved(Vec2 at);
    /// Touch `touchId` went down, moved or lifted at `at`, in fractions of the window (0..1,
    /// origin top left).
    void fingerDown(std::int64_t touchId, Vec2 at);
    void fingerMoved(std::int64_t touchId, Vec2 at);
    void fingerUp(std::int64_t touchId, Vec2 at);

    /// The screen point of window point `at`.
    Vec2 toScreen(Vec2 at) const;

  private:
    int freeFingerId() const;
    void moveTo(int fingerId, Vec2 screenPoint);

    Input& input_;
    Vec2 window_{1280.f, 720.f};
    Vec2 screen_{1280.f, 720.f};
    bool mouseDown_ = false;
    // Where each pointer was last reported, so moves can be sent as differences.
    std::map<int, Vec2> reported_;
    std::map<std::int64_t, int> fingers_;  // window touch id -> finger id
};

}  // namespace engine
