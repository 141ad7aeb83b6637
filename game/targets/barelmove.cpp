/*
 * Moves the barrel along its route each frame, with turning switched off; followRoute does the
 * walking and updates current.
 */
#include "game/targets/barelmove.h"

#include "game/targets/detail/RouteFollowing.h"

void barelmove::describe(engine::Schema<barelmove>& s) {
    s.field("target", &barelmove::target);
    s.field("Enemeyspeed", &barelmove::Enemeyspeed);
}

void barelmove::update() {
    followRoute(gameObject(), getComponent<engine::Rigidbody>(), target, current, Enemeyspeed,
                {.facePoint = false});
}
