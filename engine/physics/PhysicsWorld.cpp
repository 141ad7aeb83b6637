/*
 * Forwards the physics service to a `Simulation` that is made on first demand. Steps, queries and
 * counts treat a missing simulation as an empty world and do not create it, while both gravity
 * calls go through `simulation()` and do.
 */
#include "engine/physics/PhysicsWorld.h"

#include <stdexcept>

#include "engine/core/Runtime.h"
#include "engine/physics/detail/Simulation.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime) {}

// Defined here, where `Simulation` is a complete type, as the `unique_ptr` needs in order to
// delete it.
PhysicsWorld::~PhysicsWorld() = default;

detail::Simulation& PhysicsWorld::simulation() const {
    // Once made it is not replaced, so components may keep its address for as long as this service
    // lives.
    if (!sim_) sim_ = std::make_unique<detail::Simulation>(runtime_);
    return *sim_;
}

void PhysicsWorld::fixedStep(float dt) {
    // Until something joins it the world is empty, and a step of it would change nothing.
    if (sim_) sim_->step(dt);
}

Vec3 PhysicsWorld::gravity() const {
    return simulation().gravity();
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    simulation().setGravity(gravity);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
    if (!sim_) return {};
    return sim_->overlapSphere(centre, radius, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
    if (!sim_) return std::nullopt;
    return sim_->raycast(origin, direction, maxDistance, mask, triggers);
}

std::size_t PhysicsWorld::bodiesInWorld() const {
    return sim_ ? sim_->bodiesInWorld() : 0;
}

std::size_t PhysicsWorld::collidersInWorld() const {
    return sim_ ? sim_->collidersInWorld() : 0;
}

PhysicsWorld& physics() {
    auto* world = runtime().service<PhysicsWorld>();
    // Throws where `Joint` and `Rigidbody` quietly stay out when they find no service.
    if (!world) throw std::logic_error("no physics world: installPhysics was not called");
    return *world;
}

}  // namespace engine
