/*
 * Shared hit handling for the targets: placing effect copies, answering bullets, working out a
 * push and running an enemy's death. bodyHit ties these together for enemies' bodies, while other
 * targets call the pieces themselves. The order matters, because answerBullet clears the velocity
 * that pushOf reads. Kills are recorded in the static members of enemeymoniter.
 */
#include "game/targets/detail/Hits.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/enemeymoniter.h"
#include "game/flow/sfx.h"

engine::GameObject* spawnAt(const engine::Ref<engine::GameObject>& original, engine::Vec3 position,
                            engine::Quat rotation) {
    engine::GameObject* o = original.get();
    // An unset reference yields null instead of a copy, so optional effects need no check at the
    // call site.
    return o ? &engine::runtime().instantiate(*o, position, rotation) : nullptr;
}

engine::GameObject* spawnAtHit(const engine::Ref<engine::GameObject>& effect,
                               const engine::Collider& entering) {
    const engine::Transform& at = entering.gameObject().transform();
    return spawnAt(effect, at.position(), at.rotation());
}

void answerBullet(const engine::Collider& bullet, BulletReaction declared) {
    // Every reaction other than Stops leaves the bullet's velocity untouched.
    if (declared != BulletReaction::Stops) return;
    if (auto* body = bullet.gameObject().getComponent<engine::Rigidbody>())
        body->setVelocity({0.f, 0.f, 0.f});
}

void bleed(const engine::Ref<engine::GameObject>& blood, const engine::Collider& entering) {
    if (engine::GameObject* copy = spawnAtHit(blood, entering))
        engine::runtime().destroy(*copy, 1.0);
}

// Only the direction comes from the motion; the strength is fixed. A bullet moving at (0, 0, 20)
// gives (0, 0, 3.5), and so does one at half that speed.
engine::Vec3 pushOf(const engine::Collider& entering, const engine::GameObject& victim) {
    constexpr float kPush = 3.5f;  // units a second at the chest
    engine::Vec3 dir{0.f};
    if (const auto* body = entering.gameObject().getComponent<engine::Rigidbody>())
        dir = body->velocity();
    // Covers both a missing rigid body and one at rest. With the prop at the origin and the victim
    // at (2, 1, 0), the height is dropped and the push is (3.5, 0, 0).
    if (glm::length(dir) < 1e-3f) {
        dir = victim.transform().position() - entering.gameObject().transform().position();
        dir.y = 0.f;
    }
    // Normalizing a zero vector would give NaN, so a victim straight above or below the prop gets
    // no push.
    if (!(glm::length(dir) > 1e-3f)) return engine::Vec3(0.f);
    return glm::normalize(dir) * kPush;
}

engine::GameObject* spawnRagdoll(const engine::Ref<engine::GameObject>& ragdoll,
                                 const engine::GameObject& figure, engine::Vec3 push) {
    const engine::Transform& at = figure.transform();
    engine::GameObject* copy = spawnAt(ragdoll, at.position(), at.rotation());
    if (!copy) return nullptr;
    if (auto* body = copy->getComponent<engine::Ragdoll>()) {
        // The pose is copied from the figure before the push sets the ragdoll moving.
        body->matchPose(figure);
        body->push(push);
    }
    return copy;
}

void killEnemy(engine::GameObject& enemy) {
    engine::log().info("dead");
    // Counts down on each call with no check for an enemy already dead, so call it once per death.
    enemeymoniter::enemiesLeft -= 1;
    enemy.setActive(false);
    enemeymoniter::iskilled = true;
    // The sound player may be absent; the kill is complete without it.
    if (sfx* player = sfx::instance.get()) player->enemeydamage();
}

bool isLethalToBodies(const engine::Collider& entering) {
    return entering.compareTag("Bullet") || entering.compareTag("deadlyroll") ||
           entering.compareTag("redrod");
}

void bodyHit(const engine::Collider& entering, BulletReaction reaction,
             const std::function<void()>& kill, const engine::Ref<engine::GameObject>& skull,
             const engine::Ref<engine::GameObject>& blood,
             const engine::Ref<engine::GameObject>& ragdoll, const engine::GameObject& figure) {
    // Must come before answerBullet, which zeroes the bullet's velocity and would leave only the
    // position fallback.
    const engine::Vec3 push = pushOf(entering, figure);
    kill();
    spawnRagdoll(ragdoll, figure, push);
    if (entering.compareTag("Bullet")) {
        answerBullet(entering, reaction);
        // The half second keeps the bullet's pose readable for the two effects spawned below.
        engine::runtime().destroy(entering.gameObject(), 0.5);
    }
    spawnAtHit(skull, entering);
    bleed(blood, entering);
}
