#include "game/Game.h"

#include "engine/core/Runtime.h"
#include "game/flow/Module.h"
#include "game/monetisation/Module.h"
#include "game/monetisation/Panels.h"
#include "game/monetisation/admodule/Module.h"
#include "game/rifle/Module.h"
#include "game/targets/Module.h"

void installGame(engine::Runtime& runtime) {
    registerFlowComponents(runtime.registry());
    registerRifleComponents(runtime.registry());
    registerTargetComponents(runtime.registry());
    registerMonetisationComponents(runtime.registry());
    registerPanelComponents(runtime.registry());
    registerAdModuleComponents(runtime.registry());
    configureAimingInput(runtime);
    configureFlowAudio(runtime);
}

void resetGameState() {
    resetFlowState();
    resetRifleState();
    resetTargetState();
    resetMonetisationState();
    resetPanelState();
    resetAdModuleState();
}
