#include "game/Game.h"

#include "engine/core/Runtime.h"
#include "game/flow/Module.h"

void installGame(engine::Runtime& runtime) {
    registerFlowComponents(runtime.registry());
}

void resetGameState() {
    resetFlowState();
}
