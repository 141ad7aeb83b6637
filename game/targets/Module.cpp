#include "game/targets/Module.h"

#include "engine/content/Schema.h"
#include "game/targets/AIWithCharacterController.h"
#include "game/targets/Enemey.h"
#include "game/targets/ExplosiveBarrel.h"
#include "game/targets/barelmove.h"
#include "game/targets/carmovement.h"
#include "game/targets/detail/platformcollider.h"
#include "game/targets/headshot.h"
#include "game/targets/idleenemey.h"
#include "game/targets/innocent.h"
#include "game/targets/innocentrun.h"
#include "game/targets/ropedestroy.h"
#include "game/targets/woodenbox.h"

void registerTargetComponents(engine::Registry& r) {
    engine::registerComponent<Enemey>(r, "Enemey");
    engine::registerComponent<idleenemey>(r, "idleenemey");
    engine::registerComponent<headshot>(r, "headshot");
    engine::registerComponent<innocent>(r, "innocent");
    engine::registerComponent<innocentrun>(r, "innocentrun");
    engine::registerComponent<ExplosiveBarrel>(r, "ExplosiveBarrel");
    engine::registerComponent<woodenbox>(r, "woodenbox");
    engine::registerComponent<platformcollider>(r, "platformcollider");
    engine::registerComponent<ropedestroy>(r, "ropedestroy");
    engine::registerComponent<barelmove>(r, "barelmove");
    engine::registerComponent<carmovement>(r, "carmovement");
    engine::registerComponent<AIWithCharacterController>(r, "AIWithCharacterController");
}

void resetTargetState() {
    innocent::isinnokill = false;
    Enemey::isDestroyed = false;
    innocentrun::isDestroyed = false;
}
