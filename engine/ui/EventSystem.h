#pragma once
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/math/Math.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class Button;
class Canvas;
class GameObject;
class Input;
class RectTransform;
class Runtime;

/// Lays out the canvases on the screen and turns pointer presses and releases into button
/// clicks. Screen points are pixels with the origin at the bottom left and y up.
class EventSystem : public Service {
  public:
    EventSystem(Runtime& runtime, Input& input) : runtime_(runtime), input_(input) {}

    /// Size of the screen the canvases fill, in pixels (default 1280 x 720).
    void setScreenSize(int width, int height) { screenSize_ = Vec2(float(width), float(height)); }
    /// The screen size in pixels.
    Vec2 screenSize() const { return screenSize_; }

    /// Where the element is on the screen. An element under no canvas is laid out in the
    /// screen itself, one unit a pixel.
    Rect screenRect(const RectTransform& rect) const;
    /// The same for any object; one without a RectTransform fills its parent.
    Rect screenRect(const GameObject& object) const;

    /// The topmost raycast target under `point`: canvases by sort order, then later in the
    /// hierarchy on top; only active objects, enabled graphics and enabled canvases. Null when
    /// the point is over no target.
    GameObject* raycast(Vec2 point) const;
    /// True while pointer `fingerId` (0: the mouse) is over any raycast target.
    bool isPointerOverUI(int fingerId = 0) const;
    /// Centre of the object at slash path `path` on the screen; nothing when it is missing,
    /// inactive or not shown on an enabled canvas.
    std::optional<Vec2> clickPoint(std::string_view path) const;

    /// Turns this frame's presses and releases into clicks (before the updates).
    void beforeUpdate() override;
    /// Forgets the presses of the old scene.
    void sceneUnloaded() override { pressed_.clear(); }

    /// Where `object` sits on the screen and how many pixels one of its units takes.
    RectSpace spaceOf(const GameObject& object) const;

  private:
    void hitTest(GameObject& object, const RectSpace& space, Vec2 point, GameObject*& hit) const;
    void press(int fingerId, Vec2 point);
    void release(int fingerId, Vec2 point);

    Runtime& runtime_;
    Input& input_;
    Vec2 screenSize_{1280.f, 720.f};
    /// The button each pointer went down on (empty when it went down elsewhere).
    std::map<int, Ref<Button>> pressed_;
};

/// The current runtime's event system; throws when there is none.
EventSystem& eventSystem();

}  // namespace engine
