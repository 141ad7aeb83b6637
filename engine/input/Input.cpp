/*
 * Collects press, move and release events in a locked queue and turns them once per frame into
 * finger states and a touch list. The queue functions only append; frameBegin takes the whole
 * batch, applies it in order and rebuilds touches_, and the queries read that result until the
 * next frame. Finger 0 doubles as the mouse, so its events also feed the mouse position and
 * pointer delta.
 */
#include "engine/input/Input.h"

#include <stdexcept>

#include "engine/core/Runtime.h"

namespace engine {

Input& input() {
    auto* s = runtime().service<Input>();
    if (!s) throw std::logic_error("no input service");
    return *s;
}

void Input::queuePress(int fingerId, Vec2 position) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::Press, fingerId, position});
}

void Input::queueMove(int fingerId, Vec2 delta) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::Move, fingerId, delta});
}

void Input::queueRelease(int fingerId) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back({Kind::Release, fingerId, Vec2(0.f)});
}

// The index is a place in this frame's list, not a finger id. The reference holds until frameBegin
// rebuilds the list.
const Touch& Input::getTouch(int index) const {
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("getTouch(" + std::to_string(index) + "): there are " +
                                std::to_string(touchCount()) + " touches");
    return touches_[std::size_t(index)];
}

Input::Finger* Input::finger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

const Input::Finger* Input::finger(int id) const {
    for (const Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

bool Input::fingerWentDown(int fingerId) const {
    const Finger* f = finger(fingerId);
    return f && f->wentDown;
}

bool Input::fingerWentUp(int fingerId) const {
    const Finger* f = finger(fingerId);
    return f && f->wentUp;
}

bool Input::fingerHeld(int fingerId) const {
    const Finger* f = finger(fingerId);
    return f && f->held;
}

std::optional<Vec2> Input::pointerPosition(int fingerId) const {
    if (const Finger* f = finger(fingerId)) return f->position;
    // A lifted finger's entry is gone a frame later, but the mouse keeps its last known place.
    if (fingerId == 0 && mouseKnown_) return mousePosition_;
    return std::nullopt;
}

float Input::getAxis(std::string_view name) const {
    if (name == "Mouse X") return pointerDelta_.x * sensitivity_;
    if (name == "Mouse Y") return pointerDelta_.y * sensitivity_;
    // insert reports true only the first time, so a wrong name asked for in every frame is logged
    // once.
    if (unknownAxes_.insert(std::string(name)).second)
        runtime_.log().error("Input axis \"" + std::string(name) +
                             "\" is not set up (known: \"Mouse X\", \"Mouse Y\")");
    return 0.f;
}

void Input::frameBegin() {
    // Feeders run before the queue is taken and without the lock, so what they queue counts in
    // this frame.
    for (auto& feed : feeders_) feed();
    std::vector<RawEvent> events;
    {
        std::lock_guard lock(queueMutex_);
        events.swap(queue_);
    }
    // Fingers lifted last frame were kept through it so that wentUp and the Ended phase could be
    // seen; they go now.
    std::erase_if(fingers_, [](const Finger& f) { return !f.held; });
    for (Finger& f : fingers_) {
        f.delta = Vec2(0.f);
        f.wentDown = f.wentUp = false;
    }
    pointerDelta_ = Vec2(0.f);
    for (const RawEvent& e : events) apply(e);
    ++appliedFrames_;

    touches_.clear();
    for (const Finger& f : fingers_) {
        TouchPhase phase = TouchPhase::Stationary;
        // Checked first: a finger pressed and released within one frame has wentDown set too, yet
        // shows as Ended and not Began.
        if (!f.held)
            phase = TouchPhase::Ended;
        else if (f.wentDown)
            phase = TouchPhase::Began;
        else if (f.delta != Vec2(0.f))
            phase = TouchPhase::Moved;
        touches_.push_back({f.id, f.position, f.delta, phase, f.start});
    }
}

void Input::apply(const RawEvent& e) {
    Finger* f = finger(e.fingerId);
    switch (e.kind) {
        case Kind::Press:
            // A second press of a held finger is dropped, so its start point stays.
            if (f && f->held) return;
            if (!f) {
                fingers_.push_back({e.fingerId, e.value, e.value});
                f = &fingers_.back();
            }
            // Lifted earlier this frame and down again: the same touch goes on.
            f->held = true;
            f->wentDown = true;
            f->position = f->start = e.value;
            if (e.fingerId == 0) {
                mousePosition_ = e.value;
                mouseKnown_ = true;
            }
            return;
        case Kind::Move:
            if (f) {
                f->position += e.value;
                f->delta += e.value;
            }
            if (e.fingerId == 0) {
                mousePosition_ += e.value;
                mouseKnown_ = true;
                // Counts without a press too, so the mouse axes work while no finger is down.
                pointerDelta_ += e.value;
            }
            return;
        case Kind::Release:
            if (!f || !f->held) return;
            f->held = false;
            f->wentUp = true;
            return;
    }
}

}  // namespace engine
