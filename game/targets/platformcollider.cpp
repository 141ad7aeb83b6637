/*
 * Swaps an object for its broken version: the method registered with the schema spawns that
 * version at the same position and rotation, then destroys the original.
 */
#include "game/targets/detail/platformcollider.h"

#include "engine/core/Runtime.h"
#include "game/targets/detail/Hits.h"

void platformcollider::describe(engine::Schema<platformcollider>& s) {
    s.field("broken", &platformcollider::broken).required();
    s.method("broke", &platformcollider::broke);
}

void platformcollider::broke() {
    spawnAt(broken, transform().position(), transform().rotation());
    engine::runtime().destroy(gameObject());
}
