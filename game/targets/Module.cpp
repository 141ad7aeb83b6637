/*
 * Registers each target type with the engine and records its bullet reaction in the same step, and
 * resets the flags that the target classes share. Registration must run before bulletReactionOf is
 * asked about these types.
 */
#include "game/targets/Module.h"

#include "engine/content/Schema.h"
#include "game/targets/AIWithCharacterController.h"
#include "game/targets/BulletReaction.h"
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

namespace {

/// Registers target type `T` under `name` with the bullet reaction it declares.
template <class T>
void registerTarget(engine::Registry& r, const char* name) {
    engine::registerComponent<T>(r, name);
    // Without this row bulletReactionOf would report Ignores for the type, whatever its constant
    // says. The static_assert inside rejects a type that declares no reaction of the right type.
    declareBulletReaction<T>();
}

}  // namespace

// A new target type needs a line here, which covers both the component and its reaction.
void registerTargetComponents(engine::Registry& r) {
    registerTarget<Enemey>(r, "Enemey");
    registerTarget<idleenemey>(r, "idleenemey");
    registerTarget<headshot>(r, "headshot");
    registerTarget<innocent>(r, "innocent");
    registerTarget<innocentrun>(r, "innocentrun");
    registerTarget<ExplosiveBarrel>(r, "ExplosiveBarrel");
    registerTarget<woodenbox>(r, "woodenbox");
    registerTarget<platformcollider>(r, "platformcollider");
    registerTarget<ropedestroy>(r, "ropedestroy");
    registerTarget<barelmove>(r, "barelmove");
    registerTarget<carmovement>(r, "carmovement");
    registerTarget<AIWithCharacterController>(r, "AIWithCharacterController");
}

void resetTargetState() {
    // This is a reference to InnocentLoss::raised, so the level flow's own flag is cleared.
    innocent::isinnokill = false;
    // Static flags belong to the class, so they outlive the components and keep their value until
    // reset.
    Enemey::isDestroyed = false;
    innocentrun::isDestroyed = false;
}
