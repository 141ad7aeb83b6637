/*
 * Turns window mouse and touch events into presses, moves and releases queued on the Input, in
 * screen coordinates with y up. Mouse and touches share one set of small finger ids, the mouse
 * using 0. The last point queued for an id is kept in reported_, since moves are sent as
 * differences. setSizes() must come before the first event, because every conversion divides by
 * the window size.
 */
#include "engine/backend/detail/PointerInput.h"

#include "engine/input/Input.h"

namespace engine {

void PointerInput::setSizes(Vec2 window, Vec2 screen) {
    window_ = window;
    screen_ = screen;
}

// With a window of 800 x 600 and a screen of 1600 x 1200, (200, 150) becomes (400, 900).
Vec2 PointerInput::toScreen(Vec2 at) const {
    const Vec2 scale = screen_ / window_;
    return {at.x * scale.x, screen_.y - at.y * scale.y};
}

// The smallest id not in use: with touches on 0 and 2 it is 1.
int PointerInput::freeFingerId() const {
    for (int id = 0;; ++id) {
        if (id == 0 && mouseDown_) continue;
        bool used = false;
        for (const auto& [touch, finger] : fingers_) used = used || finger == id;
        if (!used) return id;
    }
}

void PointerInput::moveTo(int fingerId, Vec2 screenPoint) {
    auto it = reported_.find(fingerId);
    if (it == reported_.end()) return;
    const Vec2 delta = screenPoint - it->second;
    if (delta == Vec2(0.f)) return;
    input_.queueMove(fingerId, delta);
    it->second = screenPoint;
}

void PointerInput::mouseButton(bool down, Vec2 at) {
    const Vec2 p = toScreen(at);
    if (down) {
        // A finger already holds id 0: the mouse waits until it lifts.
        if (mouseDown_ || freeFingerId() != 0) return;
        mouseDown_ = true;
        input_.queuePress(0, p);
        reported_[0] = p;
    } else {
        if (!mouseDown_) return;
        moveTo(0, p);
        mouseDown_ = false;
        input_.queueRelease(0);
    }
}

void PointerInput::mouseMoved(Vec2 at) {
    // Before the first press the game does not know where the mouse is, and a first move
    // from (0, 0) would read as a jump on the pointer axes.
    bool fingerZeroIsTouch = false;
    for (const auto& [touch, finger] : fingers_) fingerZeroIsTouch |= finger == 0;
    if (!fingerZeroIsTouch) moveTo(0, toScreen(at));
}

void PointerInput::fingerDown(std::int64_t touchId, Vec2 at) {
    if (fingers_.count(touchId)) return;
    const int id = freeFingerId();
    const Vec2 p = toScreen(at * window_);
    fingers_[touchId] = id;
    input_.queuePress(id, p);
    reported_[id] = p;
}

void PointerInput::fingerMoved(std::int64_t touchId, Vec2 at) {
    auto it = fingers_.find(touchId);
    if (it != fingers_.end()) moveTo(it->second, toScreen(at * window_));
}

void PointerInput::fingerUp(std::int64_t touchId, Vec2 at) {
    auto it = fingers_.find(touchId);
    if (it == fingers_.end()) return;
    moveTo(it->second, toScreen(at * window_));
    input_.queueRelease(it->second);
    // Id 0 keeps its last point, so that later mouse moves have something to be measured from.
    if (it->second != 0) reported_.erase(it->second);
    fingers_.erase(it);
}

}  // namespace engine
