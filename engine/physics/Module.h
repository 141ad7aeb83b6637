#pragma once

namespace engine {

class Runtime;

/// Registers the physics components (BoxCollider, SphereCollider, CapsuleCollider, Rigidbody,
/// CharacterMover) and adds the PhysicsWorld service.
void installPhysics(Runtime& runtime);

}  // namespace engine
