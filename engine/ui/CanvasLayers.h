#pragma once
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class Canvas;
class GameObject;
class Runtime;

/// A canvas that is drawn, and takes the pointer, as a layer of its own, with its frame.
struct CanvasLayer {
    Canvas* canvas = nullptr;
    RectSpace space;
};

/// The layers of the screen, bottom to top: every root canvas and every nested canvas that
/// overrides sorting, by sort order and then in hierarchy order, each framed on a screen of
/// `screenSize` pixels. Layers under an inactive object or a disabled canvas are left out.
std::vector<CanvasLayer> canvasLayers(Runtime& runtime, Vec2 screenSize);

/// Whether `object` carries a canvas that is a layer of its own (its parent's layer leaves it
/// out).
bool startsLayer(const GameObject& object);

/// Where `object` sits on a screen of `screenSize` pixels: laid out from its outermost canvas
/// down (a nested canvas is an element of the outer one), or in the screen itself, one unit a
/// pixel, when it is under no canvas.
RectSpace objectSpace(const GameObject& object, Vec2 screenSize);

}  // namespace engine
