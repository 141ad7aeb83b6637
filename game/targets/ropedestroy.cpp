/*
 * Keeps a ball from falling until something tagged "Bullet" enters the trigger: start turns its
 * gravity off and shows the rope, and the hit reverses both.
 */
#include "game/targets/ropedestroy.h"

#include "engine/physics/Collider.h"
#include "game/targets/detail/Hits.h"

void ropedestroy::describe(engine::Schema<ropedestroy>& s) {
    s.field("ball", &ropedestroy::ball).required();
    s.field("rope", &ropedestroy::rope).required();
}

void ropedestroy::start() {
    ball->setUseGravity(false);
    rope->setActive(true);
}

void ropedestroy::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag("Bullet")) return;
    answerBullet(other, bulletReaction);
    rope->setActive(false);
    ball->setUseGravity(true);
}
