/*
 * Finds what lies under a screen point and turns pointer presses and releases into button clicks.
 * Each frame beforeUpdate hands new touches to press and release; both look up their target
 * through raycast, and pressed_ carries the button from one to the other. raycast takes the layers
 * from canvasLayers and lets hitTest descend each one, working out every visited child's frame
 * with childSpace on the way down. A click needs both ends of the gesture on the same button.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

Vec2 scale2(const GameObject& o) {
    const Vec3 s = o.transform().localScale();
    return {s.x, s.y};
}

/// The nearest enabled button at or above `hit`.
Button* buttonFor(GameObject& hit) {
    // A disabled button is passed over for one further up, while an enabled but non-interactable
    // one ends the search and so shields the buttons above it.
    for (GameObject* o = &hit; o; o = o->parent())
        for (Button* b : o->getComponents<Button>())
            if (b->enabled()) return b;
    return nullptr;
}

}  // namespace

EventSystem& eventSystem() {
    auto* s = runtime().service<EventSystem>();
    if (!s) throw std::logic_error("no event system service");
    return *s;
}

RectSpace EventSystem::spaceOf(const GameObject& object) const {
    return objectSpace(object, screenSize_);
}

Rect EventSystem::screenRect(const RectTransform& rect) const {
    return spaceOf(rect.gameObject()).screen();
}

Rect EventSystem::screenRect(const GameObject& object) const {
    return spaceOf(object).screen();
}

// Walks depth first in child order and overwrites `hit` on each match, so children beat their
// parent and later siblings beat earlier ones. A miss leaves `hit` untouched, so the caller must
// start it at null.
void EventSystem::hitTest(GameObject& object, const RectSpace& space, Vec2 point,
                          GameObject*& hit) const {
    if (!object.activeInHierarchy()) return;
    if (const Canvas* c = object.getComponent<Canvas>(); c && !c->enabled()) return;
    if (space.screen().contains(point))
        for (const Graphic* g : object.getComponents<Graphic>())
            if (g->enabled() && g->raycastTarget) {
                hit = &object;
                break;
            }
    // What a mask clips away is not drawn, so it takes no pointer either.
    if (object.getComponent<RectMask>() && !space.screen().contains(point)) return;
    for (Transform* child : object.transform().children()) {
        GameObject& c = child->gameObject();
        if (startsLayer(c)) continue;  // hit in its own turn
        hitTest(c, childSpace(space, c.getComponent<RectTransform>(), scale2(c)), point, hit);
    }
}

GameObject* EventSystem::raycast(Vec2 point) const {
    const std::vector<CanvasLayer> layers = canvasLayers(runtime_, screenSize_);
    // Layers come bottom to top, so walking them backwards lets the first layer with a hit win.
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        GameObject* hit = nullptr;
        hitTest(it->canvas->gameObject(), it->space, point, hit);
        if (hit) return hit;
    }
    return nullptr;
}

bool EventSystem::isPointerOverUI(int fingerId) const {
    const std::optional<Vec2> at = input_.pointerPosition(fingerId);
    return at && raycast(*at) != nullptr;
}

std::optional<Vec2> EventSystem::clickPoint(std::string_view path) const {
    const GameObject* object = runtime_.findPath(path);
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    bool onCanvas = false;
    for (const GameObject* o = object; o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>()) {
            if (!c->enabled()) return std::nullopt;
            onCanvas = true;
        }
    if (!onCanvas) return std::nullopt;
    return screenRect(*object).center();
}

void EventSystem::press(int fingerId, Vec2 point) {
    GameObject* hit = raycast(point);
    Button* button = hit ? buttonFor(*hit) : nullptr;
    // An empty entry is stored too, replacing whatever an earlier press of this finger left.
    pressed_[fingerId] = button && button->interactable ? Ref<Button>(button) : Ref<Button>();
}

void EventSystem::release(int fingerId, Vec2 point) {
    auto it = pressed_.find(fingerId);
    if (it == pressed_.end()) return;
    Button* pressed = it->second.get();
    // Erased before the handler runs, so a click that unloads the scene and clears the map meets
    // no iterator still in use.
    pressed_.erase(it);
    if (!pressed) return;
    GameObject* hit = raycast(point);
    Button* button = hit ? buttonFor(*hit) : nullptr;
    if (button != pressed || !button->interactable || !button->isActiveAndEnabled()) return;
    runtime_.guarded(button, "onClick", [&] { button->onClick.invoke(); });
}

void EventSystem::beforeUpdate() {
    const std::vector<Touch> touches = input_.touches();
    for (const Touch& t : touches) {
        // The press is handled first, so a tap that starts and ends within one frame still clicks.
        if (input_.fingerWentDown(t.fingerId)) press(t.fingerId, t.startPosition);
        if (input_.fingerWentUp(t.fingerId)) release(t.fingerId, t.position);
    }
}

}  // namespace engine
