#pragma once
// Screen coordinates throughout input are pixels with the origin at the bottom left of the
// screen and y pointing up.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Service.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

class Runtime;

/// Touches and the primary pointer. Raw events are queued at any time and take effect together
/// at the start of the next frame, so every step of a frame sees the same state.
class Input : public Service {
  public:
    explicit Input(Runtime& runtime) : runtime_(runtime) {}

    /// Queues finger `fingerId` going down at `position`; ignored while that finger is down.
    void queuePress(int fingerId, Vec2 position);
    /// Queues a movement of `fingerId` by `delta` pixels; finger 0 (the mouse) may move while up.
    void queueMove(int fingerId, Vec2 delta);
    /// Queues finger `fingerId` lifting at its current position; ignored while it is up.
    void queueRelease(int fingerId);
    /// `feed` runs at the start of every frame, before the queued events are applied.
    void addFeeder(std::function<void()> feed) { feeders_.push_back(std::move(feed)); }

    /// Current touches (down now, or lifted this frame), oldest first.
    int touchCount() const { return int(touches_.size()); }
    /// Touch `index` of the current touches; throws std::out_of_range outside 0..touchCount-1.
    const Touch& getTouch(int index) const;
    /// Every current touch, oldest first.
    const std::vector<Touch>& touches() const { return touches_; }

    /// The primary pointer (button 0: the mouse, or finger 0) went down this frame.
    bool getMouseButtonDown(int button) const { return button == 0 && fingerWentDown(0); }
    /// The primary pointer came up this frame; a press and a release in one frame give both.
    bool getMouseButtonUp(int button) const { return button == 0 && fingerWentUp(0); }
    /// The primary pointer is held down now.
    bool getMouseButton(int button) const { return button == 0 && fingerHeld(0); }
    /// Last known position of the primary pointer ((0, 0) before any event).
    Vec2 mousePosition() const { return mousePosition_; }

    /// Finger `fingerId` went down / came up this frame, or is down now.
    bool fingerWentDown(int fingerId) const;
    bool fingerWentUp(int fingerId) const;
    bool fingerHeld(int fingerId) const;
    /// Where the pointer `fingerId` is: a current touch's position, or for finger 0 the last
    /// known mouse position; nothing when the pointer is not on the screen.
    std::optional<Vec2> pointerPosition(int fingerId) const;

    /// "Mouse X" / "Mouse Y": movement of the primary pointer this frame in pixels, times the
    /// sensitivity. Any other name logs one error (once per name) and reads 0.
    float getAxis(std::string_view name) const;
    /// Scale from pixels to axis units for both pointer axes (default 0.1).
    void setAxisSensitivity(float sensitivity) { sensitivity_ = sensitivity; }
    /// The current scale from pixels to axis units.
    float axisSensitivity() const { return sensitivity_; }

    /// Frames whose start has applied the queued events so far; an event queued now takes
    /// effect in frame start number `appliedFrames() + 1`.
    std::uint64_t appliedFrames() const { return appliedFrames_; }

    /// Runs the feeders, then applies the queued events in the order they came.
    void frameBegin() override;

  private:
    enum class Kind { Press, Move, Release };
    struct RawEvent {
        Kind kind;
        int fingerId;
        Vec2 value;
    };
    struct Finger {
        int id;
        Vec2 position;
        Vec2 start;
        Vec2 delta{0.f};
        bool held = true;
        bool wentDown = false;
        bool wentUp = false;
    };

    void apply(const RawEvent& e);
    Finger* finger(int id);
    const Finger* finger(int id) const;

    Runtime& runtime_;
    std::mutex queueMutex_;
    std::vector<RawEvent> queue_;
    std::vector<std::function<void()>> feeders_;
    std::vector<Finger> fingers_;  // in press order
    std::vector<Touch> touches_;
    Vec2 mousePosition_{0.f};
    bool mouseKnown_ = false;
    Vec2 pointerDelta_{0.f};
    float sensitivity_ = 0.1f;
    std::uint64_t appliedFrames_ = 0;
    mutable std::set<std::string, std::less<>> unknownAxes_;  // each reported once
};

/// The current runtime's input; throws when there is none.
Input& input();

}  // namespace engine
