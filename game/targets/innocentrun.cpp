/*
 * Runs a bystander along a route and, on a bullet hit, replaces it with a ragdoll and raises the
 * same loss flag as innocent. The trigger handler stores the push first, because kill takes no
 * arguments and reads it from push_.
 */
#include "game/targets/innocentrun.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/flow/sfx.h"
#include "game/targets/detail/Hits.h"
#include "game/targets/detail/RouteFollowing.h"
#include "game/targets/innocent.h"

void innocentrun::describe(engine::Schema<innocentrun>& s) {
    s.field("target", &innocentrun::target);
    s.field("plaspeed", &innocentrun::plaspeed);
    s.field("Ragdoll", &innocentrun::Ragdoll).required();
    s.field("bloodeffect", &innocentrun::bloodeffect).required();
    s.field("innokill", &innocentrun::innokill).required();
    s.field("pla", &innocentrun::pla);
    s.field("rotationspeed", &innocentrun::rotationspeed);
    s.method("kill", &innocentrun::kill);
}

void innocentrun::start() {
    // Clears the flag shared with innocent, not one of this class.
    innocent::isinnokill = false;
}

void innocentrun::update() {
    // The rigid body is looked up each frame; without one, the transform is moved instead.
    followRoute(gameObject(), getComponent<engine::Rigidbody>(), target, current, plaspeed,
                {.facePoint = true});
}

void innocentrun::kill() {
    engine::log().info("dead");
    // The object is deactivated, not destroyed, so its pose remains available to the ragdoll
    // below.
    gameObject().setActive(false);
    if (sfx* player = sfx::instance.get()) player->enemeydamage();
    spawnRagdoll(Ragdoll, gameObject(), push_);
}

void innocentrun::onTriggerEnter(engine::Collider& other) {
    if (!other.compareTag("Bullet")) return;
    push_ = pushOf(other, gameObject());
    kill();
    // Set here and not in kill, so calling kill by itself does not raise the loss flag.
    innocent::isinnokill = true;
    answerBullet(other, bulletReaction);
    spawnAtHit(innokill, other);
    bleed(bloodeffect, other);
}
