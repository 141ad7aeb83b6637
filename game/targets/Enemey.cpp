/*
 * Walks a route each frame through followRoute and dies through kill, which a lethal trigger entry
 * reaches by way of bodyHit and an explosion calls directly. Only the trigger path adds the
 * ragdoll and the blood.
 */
#include "game/targets/Enemey.h"

#include "engine/core/Runtime.h"
#include "game/targets/detail/Hits.h"
#include "game/targets/detail/RouteFollowing.h"

void Enemey::describe(engine::Schema<Enemey>& s) {
    s.field("target", &Enemey::target);
    s.field("Enemeyspeed", &Enemey::Enemeyspeed);
    s.field("bloodeffect", &Enemey::bloodeffect).required();
    s.field("skulleffect", &Enemey::skulleffect).required();
    s.field("enemey", &Enemey::enemey);
    s.field("Ragdoll", &Enemey::Ragdoll);
    s.field("rotationspeed", &Enemey::rotationspeed);
    s.method("kill", &Enemey::kill);
}

void Enemey::start() {
    // Replaces whatever speed was authored, so enemies sharing a route drift apart.
    Enemeyspeed = engine::random().range(1.f, 2.f);
    m_rigidbody = engine::Ref<engine::Rigidbody>(getComponent<engine::Rigidbody>());
}

void Enemey::update() {
    followRoute(gameObject(), m_rigidbody.get(), target, current, Enemeyspeed, {.facePoint = true});
}

void Enemey::kill() {
    killEnemy(gameObject());
}

void Enemey::onTriggerEnter(engine::Collider& other) {
    // The kill is passed as a callback because bodyHit has to measure the push before the body is
    // deactivated.
    if (isLethalToBodies(other))
        bodyHit(
            other, bulletReaction, [this] { kill(); }, skulleffect, bloodeffect, Ragdoll,
            gameObject());
}
