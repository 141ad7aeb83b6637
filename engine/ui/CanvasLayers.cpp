/*
 * Works out which canvases are drawn as layers of their own, in what order, and where each one
 * lies on the screen. `canvasLayers` filters the enabled canvases with `startsLayer` and `shown`,
 * sorts them, and uses `objectSpace` to place each.
 */
#include "engine/ui/CanvasLayers.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "engine/core/HierarchyOrder.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

bool isRoot(const Canvas& canvas) {
    for (const GameObject* o = canvas.gameObject().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

// A disabled canvas anywhere above hides this one too, even if it overrides sorting.
bool shown(const Canvas& canvas) {
    if (!canvas.gameObject().activeInHierarchy() || !canvas.enabled()) return false;
    for (const GameObject* o = canvas.gameObject().parent(); o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

}  // namespace

bool startsLayer(const GameObject& object) {
    const Canvas* c = object.getComponent<Canvas>();
    return c && (c->overrideSorting || isRoot(*c));
}

RectSpace objectSpace(const GameObject& object, Vec2 screenSize) {
    const GameObject* top = nullptr;
    // The loop runs to the root without stopping at the first match, so `top` ends as the
    // outermost canvas, or null if there is none.
    for (const GameObject* o = &object; o; o = o->parent())
        if (o->getComponent<Canvas>()) top = o;
    std::vector<const GameObject*> chain;
    // `top` is left out because `canvasSpace` already yields its space; without a canvas the chain
    // reaches the root object.
    for (const GameObject* o = &object; o && o != top; o = o->parent()) chain.push_back(o);
    RectSpace space;
    if (top)
        space = canvasSpace(*top->getComponent<Canvas>(), screenSize);
    else
        space.local = {Vec2(0.f), screenSize};
    // The chain runs from child to parent, but each space derives from its parent's, so it is
    // walked backwards: for canvas, panel, button it holds button, panel and applies panel first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Vec3 s = (*it)->transform().localScale();
        space = childSpace(space, (*it)->getComponent<RectTransform>(), {s.x, s.y});
    }
    return space;
}

std::vector<CanvasLayer> canvasLayers(Runtime& runtime, Vec2 screenSize) {
    std::vector<Canvas*> canvases = EnabledList<Canvas>::of(runtime);
    std::erase_if(canvases,
                  [](const Canvas* c) { return !startsLayer(c->gameObject()) || !shown(*c); });
    // Equal orders keep the hierarchy's order.
    std::sort(canvases.begin(), canvases.end(), [&](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        // `std::sort` is not stable, so ties need this explicit comparison.
        return precedesInHierarchy(runtime, *a, *b);
    });
    std::vector<CanvasLayer> layers;
    layers.reserve(canvases.size());
    for (Canvas* c : canvases) layers.push_back({c, objectSpace(c->gameObject(), screenSize)});
    return layers;
}

}  // namespace engine
