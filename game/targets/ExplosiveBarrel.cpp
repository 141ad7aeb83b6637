/*
 * Turns the entry of a bullet or a rolling prop into a blast and removes the barrel shortly
 * afterwards. Explosion swaps the barrel for its effect, then kills, breaks and pushes in that
 * order, using the other targets' own methods; it does not remove the barrel, which the trigger
 * handler schedules separately.
 */
#include "game/targets/ExplosiveBarrel.h"

#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/targets/Enemey.h"
#include "game/targets/detail/Hits.h"
#include "game/targets/detail/platformcollider.h"
#include "game/targets/idleenemey.h"
#include "game/targets/woodenbox.h"

void ExplosiveBarrel::describe(engine::Schema<ExplosiveBarrel>& s) {
    s.field("Barrel", &ExplosiveBarrel::Barrel).required();
    s.field("Explosioneffect", &ExplosiveBarrel::Explosioneffect).required();
    s.field("boom", &ExplosiveBarrel::boom).required();
    s.field("force", &ExplosiveBarrel::force);
    s.field("range", &ExplosiveBarrel::range).defaultValue(3.f);
    s.method("Explosion", &ExplosiveBarrel::Explosion);
    s.check([](const ExplosiveBarrel& b, std::vector<std::string>& problems) {
        // Written as a negation so that a NaN range is rejected along with zero and negative ones.
        if (!(b.range > 0.f)) problems.push_back("range must be positive");
    });
}

void ExplosiveBarrel::awake() {
    // Both references are dereferenced unchecked here, which is why describe marks them as
    // required.
    Barrel->setActive(true);
    Explosioneffect->setActive(false);
}

void ExplosiveBarrel::onTriggerEnter(engine::Collider& other) {
    engine::log().info(other.gameObject().tag());
    if (other.compareTag("Bullet")) {
        engine::log().info("sss");
        Explosion();
        answerBullet(other, bulletReaction);
        // The bullet is stopped at once but its object stays for three seconds, so spawnAtHit
        // below can still read its pose.
        engine::runtime().destroy(other.gameObject(), 3.0);
        spawnAtHit(boom, other);
        startRoutine(explosationdestroy());
    }
    // A prop is neither stopped nor removed: it keeps rolling after setting the barrel off.
    if (other.compareTag("deadlyroll")) {
        Explosion();
        startRoutine(explosationdestroy());
        spawnAtHit(boom, other);
    }
}

void ExplosiveBarrel::Explosion() {
    Barrel->setActive(false);
    Explosioneffect->setActive(true);
    const engine::Vec3 centre = transform().position();
    spawnAt(Explosioneffect, centre, transform().rotation());
    engine::PhysicsWorld& world = engine::physics();
    // Three fresh queries: each pass sees what the one before it left.
    for (engine::Collider* c : world.overlapSphere(centre, range))
        if (auto* e = c->gameObject().getComponent<Enemey>()) e->kill();
    for (engine::Collider* c : world.overlapSphere(centre, range)) {
        engine::GameObject& o = c->gameObject();
        // One object may carry several of these components, so each is tested independently.
        if (auto* box = o.getComponent<woodenbox>()) box->destruct();
        if (auto* platform = o.getComponent<platformcollider>()) platform->broke();
        if (auto* idle = o.getComponent<idleenemey>()) idle->idlekill();
    }
    // Pushing comes last so that bodies changed by the breaking pass are looked up in their new
    // state.
    for (engine::Collider* c : world.overlapSphere(centre, range))
        if (auto* body = c->gameObject().getComponent<engine::Rigidbody>())
            body->addExplosionForce(force, centre, range, 0.f, engine::ForceMode::Force);
}

engine::Routine ExplosiveBarrel::explosationdestroy() {
    // Leaves the activated effect 1.5 seconds before the object that owns this component goes.
    co_await engine::wait(1.5);
    engine::runtime().destroy(gameObject());
}
