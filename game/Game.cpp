/*
 * Joins the game's modules to the engine: one function registers their component types and then
 * hooks up aiming input and audio, the other passes a reset on to the modules that offer one. A
 * new module needs its registration call here.
 */
#include "game/Game.h"

#include "engine/core/Runtime.h"
#include "game/campaign/Module.h"
#include "game/flow/Module.h"
#include "game/monetisation/Module.h"
#include "game/monetisation/admodule/Module.h"
#include "game/rifle/Module.h"
#include "game/targets/Module.h"

void installGame(engine::Runtime& runtime) {
    registerCampaignComponents(runtime.registry());
    registerFlowComponents(runtime.registry());
    registerRifleComponents(runtime.registry());
    registerTargetComponents(runtime.registry());
    registerMonetisationComponents(runtime.registry());
    registerAdModuleComponents(runtime.registry());
    configureAimingInput(runtime);
    configureFlowAudio(runtime);
}

void resetGameState() {
    resetFlowState();
    resetRifleState();
    resetTargetState();
    resetMonetisationState();
    resetAdModuleState();
}
