/*
 * Makes the physics components known to a runtime's registry by name and adds the service that
 * simulates them.
 */
#include "engine/physics/Module.h"

#include "engine/content/Schema.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void installPhysics(Runtime& runtime) {
    Registry& r = runtime.registry();
    registerComponent<BoxCollider>(r, "BoxCollider");
    registerComponent<SphereCollider>(r, "SphereCollider");
    registerComponent<CapsuleCollider>(r, "CapsuleCollider");
    registerComponent<Rigidbody>(r, "Rigidbody");
    registerComponent<CharacterMover>(r, "CharacterMover");
    registerComponent<Joint>(r, "Joint");
    registerComponent<Ragdoll>(r, "Ragdoll");
    // Colliders and joints look this service up in onEnable() and stay out of the simulation when
    // it is absent, so it has to be there before they are enabled.
    runtime.addService<PhysicsWorld>(runtime);
}

}  // namespace engine
