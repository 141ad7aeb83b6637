/*
 * Handles a bullet entering the head zone: it spawns the effects, stops the bullet, counts the
 * kill and swaps the enemy for a ragdoll. It does the bookkeeping of killEnemy itself, with its
 * own sound.
 */
#include "game/targets/headshot.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/flow/enemeymoniter.h"
#include "game/flow/sfx.h"
#include "game/targets/detail/Hits.h"

void headshot::describe(engine::Schema<headshot>& s) {
    s.field("headshoteffect", &headshot::headshoteffect).required();
    s.field("bloodeffect", &headshot::bloodeffect).required();
    s.field("Ragdoll", &headshot::Ragdoll).required();
    s.field("enemey", &headshot::enemey).required();
}

void headshot::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag("Bullet")) return;
    // Taken before answerBullet clears the bullet's velocity, which gives the push its direction.
    const engine::Vec3 push = pushOf(other, *enemey);
    spawnAtHit(headshoteffect, other);
    spawnAtHit(bloodeffect, other);
    engine::log().info("dead");
    answerBullet(other, bulletReaction);
    enemeymoniter::enemiesLeft -= 1;
    // The zone acts on the referenced enemy, not on its own object.
    engine::GameObject& body = *enemey;
    body.setActive(false);
    enemeymoniter::iskilled = true;
    if (sfx* player = sfx::instance.get()) player->hs();
    spawnRagdoll(Ragdoll, body, push);
}
