/*
 * Drives the car along its route each frame without turning it; followRoute does the walking and
 * updates current.
 */
#include "game/targets/carmovement.h"

#include "game/targets/detail/RouteFollowing.h"

void carmovement::describe(engine::Schema<carmovement>& s) {
    s.field("target", &carmovement::target);
    s.field("speed", &carmovement::speed);
}

void carmovement::update() {
    followRoute(gameObject(), getComponent<engine::Rigidbody>(), target, current, speed,
                {.facePoint = false});
}
