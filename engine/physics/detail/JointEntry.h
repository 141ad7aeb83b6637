#pragma once
// The Bullet constraint behind a Joint, and the two bodies it was made for.
#include <memory>

#include "engine/physics/detail/BulletMath.h"

namespace engine {
class Joint;
}

namespace engine::detail {

struct JointEntry {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    const btRigidBody* self = nullptr;
    const btRigidBody* other = nullptr;
    std::size_t slot = 0;

    void drop(btDiscreteDynamicsWorld& world) {
        if (!constraint) return;
        world.removeConstraint(constraint.get());
        constraint.reset();
        self = other = nullptr;
    }
};

}  // namespace engine::detail
