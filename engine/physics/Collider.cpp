/*
 * Ties a collider's life to the simulation: onEnable() joins it, onDisable() leaves it, and the
 * setters report through changed(). sim_ is set only while joined, so repeated calls do nothing.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Simulation.h"

namespace engine {

// The derived part is already gone here, so removeCollider() must not call worldShape() or
// sizeProblem().
Collider::~Collider() {
    if (sim_) sim_->removeCollider(*this);
}

void Collider::setCenter(Vec3 c) {
    center_ = c;
    changed();
}

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger && !isCharacterMover();
    changed();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Disabled bodies are skipped, so an enabled one further up can take over.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->enabled()) return rb;
    return nullptr;
}

void Collider::onEnable() {
    auto* world = gameObject().runtime().service<PhysicsWorld>();
    if (!world || sim_) return;
    sim_ = &world->simulation();
    sim_->addCollider(*this);
}

void Collider::onDisable() {
    if (!sim_) return;
    sim_->removeCollider(*this);
    sim_ = nullptr;
}

void Collider::changed() {
    if (sim_) sim_->colliderChanged(*this);
}

}  // namespace engine
