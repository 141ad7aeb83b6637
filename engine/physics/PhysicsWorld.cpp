/*
 * Forwards the physics service's calls to the one Simulation it owns, which does the stepping, the
 * queries and the counting. The Simulation is created and freed with the service. physics() finds
 * the service of the current runtime.
 */
#include "engine/physics/PhysicsWorld.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/physics/detail/Simulation.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : sim_(std::make_unique<detail::Simulation>(runtime)) {}

// Defined here because unique_ptr needs the complete Simulation type to delete it, and the header
// only declares that type.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixedStep(float dt) {
    sim_->step(dt);
}

Vec3 PhysicsWorld::gravity() const {
    return sim_->gravity();
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    sim_->setGravity(gravity);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    return sim_->overlapSphere(centre, radius, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
    return sim_->raycast(origin, direction, maxDistance, mask, triggers);
}

std::size_t PhysicsWorld::bodiesInWorld() const {
    return sim_->bodiesInWorld();
}

std::size_t PhysicsWorld::collidersInWorld() const {
    return sim_->collidersInWorld();
}

PhysicsWorld& physics() {
    auto* world = runtime().service<PhysicsWorld>();
    // Callers get a reference, so a missing service has to throw; it cannot be returned as null.
    if (!world) throw std::logic_error("no physics world: installPhysics was not called");
    return *world;
}

}  // namespace engine
