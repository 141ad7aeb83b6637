/*
 * Turns a bullet hit into the bystander's death and raises the shared loss flag; other colliders
 * are ignored.
 */
#include "game/targets/innocent.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/targets/detail/Hits.h"

void innocent::describe(engine::Schema<innocent>& s) {
    s.field("bloodeffect", &innocent::bloodeffect).required();
    s.field("innoragdoll", &innocent::innoragdoll).required();
    s.field("innokill", &innocent::innokill).required();
    s.method("kill", &innocent::kill);
}

void innocent::start() {
    isinnokill = false;
}

void innocent::kill() {
    engine::runtime().destroy(gameObject());
    // Called other than from a hit, push_ is still zero and the body falls without a throw.
    spawnRagdoll(innoragdoll, gameObject(), push_);
}

void innocent::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag("Bullet")) return;
    // Stored before kill uses it and before answerBullet clears the velocity it is read from.
    push_ = pushOf(other, gameObject());
    kill();
    isinnokill = true;
    answerBullet(other, bulletReaction);
    engine::runtime().destroy(other.gameObject(), 0.5);
    spawnAtHit(innokill, other);
    bleed(bloodeffect, other);
}
