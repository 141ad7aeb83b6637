/*
 * Passes lethal entries to bodyHit with idlekill as the kill step; explosions call idlekill
 * directly and so leave no ragdoll.
 */
#include "game/targets/idleenemey.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/targets/detail/Hits.h"

void idleenemey::describe(engine::Schema<idleenemey>& s) {
    s.field("bloodeffect", &idleenemey::bloodeffect).required();
    s.field("skulleffect", &idleenemey::skulleffect).required();
    s.field("idleragdoll", &idleenemey::idleragdoll);
    s.method("idlekill", &idleenemey::idlekill);
}

void idleenemey::idlekill() {
    killEnemy(gameObject());
}

void idleenemey::onTriggerEnter(engine::Collider& other) {
    // Bullets and the lethal props pass this test; other colliders have no effect.
    if (!isLethalToBodies(other)) return;
    if (other.compareTag("Bullet")) engine::log().error("碰撞到子弹");
    bodyHit(
        other, bulletReaction, [this] { idlekill(); }, skulleffect, bloodeffect, idleragdoll,
        gameObject());
}
