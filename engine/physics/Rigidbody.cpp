/*
 * Keeps a body's authored values and passes changes on to its Bullet body. Enabling registers it
 * with the simulation, and setters then report changes through `changed()`. Velocities are stored
 * here and also written to Bullet when a non-kinematic body is in the world; continuous forces
 * gather in `force_`, while impulses become velocity changes at once. Input that is not finite is
 * logged and dropped before it can reach Bullet or the transform.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Schema.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/NumberText.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Simulation.h"

namespace engine {

void Rigidbody::describe(Schema<Rigidbody>& s) {
    s.field("mass", &Rigidbody::mass_).defaultValue(1.f);
    s.field("drag", &Rigidbody::drag_).defaultValue(0.f);
    s.field("angularDrag", &Rigidbody::angularDrag_).defaultValue(0.05f);
    s.field("useGravity", &Rigidbody::useGravity_).defaultValue(true);
    s.field("isKinematic", &Rigidbody::isKinematic_).defaultValue(false);
    s.disallowMultiple();
    s.check([](const Rigidbody& rb, std::vector<std::string>& problems) {
        if (auto p = rb.problem(); !p.empty()) problems.push_back(std::move(p));
    });
}

Rigidbody::~Rigidbody() {
    if (sim_) sim_->removeBody(*this);
}

std::string Rigidbody::problem() const {
    return firstProblem({mustBePositive("mass", mass_), mustNotBeNegative("drag", drag_),
                         mustNotBeNegative("angularDrag", angularDrag_)});
}

// Compares the whole text, so the same message with another value in it is logged again.
void Rigidbody::reportOnce(const std::string& what) {
    if (what.empty() || std::find(reported_.begin(), reported_.end(), what) != reported_.end())
        return;
    reported_.push_back(what);
    gameObject().runtime().log().error(type().name + " on " + gameObject().path() + ": " + what);
}

void Rigidbody::onEnable() {
    auto* world = gameObject().runtime().service<PhysicsWorld>();
    if (!world || sim_) return;
    sim_ = &world->simulation();
    sim_->addBody(*this);
}

void Rigidbody::onDisable() {
    if (!sim_) return;
    sim_->removeBody(*this);
    sim_ = nullptr;
}

// Does nothing outside the simulation; the fields keep the new values until the body joins.
void Rigidbody::changed() {
    if (sim_) sim_->bodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    mass_ = mass;
    changed();
}

void Rigidbody::setDrag(float drag) {
    drag_ = drag;
    changed();
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    changed();
}

void Rigidbody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    changed();
}

Vec3 Rigidbody::velocity() const {
    // In the world Bullet's value is the true one, since steps change it and `velocity_` holds
    // only what was last set.
    if (entry_ && entry_->inWorld) return detail::toVec(entry_->body->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (!isFinite(v)) {
        reportOnce("velocity must be finite (got " + vectorText(v) + "); ignored");
        return;
    }
    velocity_ = v;
    if (entry_ && entry_->inWorld && !entry_->kinematic) {
        // Bullet does not integrate a sleeping body, so without waking it the new velocity would
        // move nothing.
        entry_->body->activate(true);
        entry_->body->setLinearVelocity(detail::toBt(v));
    }
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!isFinite(w)) {
        reportOnce("angular velocity must be finite (got " + vectorText(w) + "); ignored");
        return;
    }
    angularVelocity_ = w;
    if (entry_ && entry_->inWorld && !entry_->kinematic) {
        entry_->body->activate(true);
        entry_->body->setAngularVelocity(detail::toBt(w));
    }
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (!isFinite(force)) {
        reportOnce("addForce was given a force that is not finite; ignored");
        return;
    }
    // Written as a negation to catch a NaN mass as well; the impulse case below divides by the
    // mass.
    if (isKinematic_ || !(mass_ > 0.f)) return;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Acceleration:
            // Multiplied by the mass so that the mass cancels out: an acceleration of 10 on a mass
            // of 2 is stored as a force of 20.
            force_ += force * mass_;
            break;
        case ForceMode::Impulse:
            // Starts from the current velocity, so several impulses in one frame add up. An
            // impulse of 10 on a mass of 2 adds 5.
            setVelocity(velocity() + force / mass_);
            break;
        case ForceMode::VelocityChange:
            setVelocity(velocity() + force);
            break;
    }
}

void Rigidbody::addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!sim_) return;
    const Vec3 push = sim_->explosionForce(*this, force, centre, radius, upwardsModifier);
    // A zero push is left out because, as an impulse, it would still wake a sleeping body.
    if (push != Vec3(0.f)) addForce(push, mode);
}

void Rigidbody::movePosition(Vec3 position) {
    if (!isFinite(position)) {
        reportOnce("movePosition was given a position that is not finite; ignored");
        return;
    }
    transform().setPosition(position);
    if (entry_) sim_->markTravel(*entry_);
}

void Rigidbody::moveRotation(Quat rotation) {
    // A quaternion of almost no length stands for no rotation and is refused too.
    if (!detail::isFinite(rotation) || glm::length(rotation) < 1e-6f) {
        reportOnce("moveRotation was given a rotation that is not finite; ignored");
        return;
    }
    transform().setRotation(rotation);
    if (entry_) sim_->markTravel(*entry_);
}

bool Rigidbody::isSleeping() const {
    // False for a kinematic body and for one outside the world, even after `sleep()`.
    return entry_ && entry_->inWorld && !entry_->kinematic && !entry_->body->isActive();
}

void Rigidbody::sleep() {
    if (isKinematic_) return;
    // The stored velocities are cleared even outside the world, so that `velocity()` reads zero
    // there too.
    velocity_ = Vec3(0.f);
    angularVelocity_ = Vec3(0.f);
    if (!entry_ || !entry_->inWorld || entry_->kinematic) return;
    entry_->body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
    entry_->body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
    // Comes after the velocities are cleared, so the body has no old motion to resume when it
    // wakes. Forcing the state sets it even on a body whose deactivation is disabled, which
    // `setActivationState` would leave alone.
    entry_->body->forceActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
