/*
 * Keeps the list of enabled canvases that `canvasLayers` starts from.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/EnabledList.h"

namespace engine {

void Canvas::onEnable() {
    EnabledList<Canvas>::enabled(*this);
}

void Canvas::onDisable() {
    EnabledList<Canvas>::disabled(*this);
}

}  // namespace engine
