#pragma once
// A default Bullet world kept a copy of another one, step by step: the floor our physics step is
// measured against. It is fed, not rebuilt, with every object and the awake set of the game's
// world, since a plain Bullet program keeps its bodies and only sets their state between steps.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace bench {

/// A `btDiscreteDynamicsWorld` with Bullet's default configuration, dispatcher, broadphase,
/// solver and solver settings, fed another world's objects before each of its steps.
class PlainBullet {
  public:
    PlainBullet();
    ~PlainBullet();
    PlainBullet(const PlainBullet&) = delete;
    PlainBullet& operator=(const PlainBullet&) = delete;

    /// Makes this world hold what `source` holds now: its objects (shapes copied, made once per
    /// object), joints, collision groups, masses, frictions, poses, velocities, forces and sleep
    /// states, and its gravity. `midStep`: `source` is inside its step, past the saving of
    /// kinematic motion and the adding of gravity, which this world's step does again.
    void feed(const btDiscreteDynamicsWorld& source, float dt, bool midStep);
    /// One step of `dt` seconds, as a plain Bullet program steps.
    void step(float dt);

    const btDiscreteDynamicsWorld& world() const { return *world_; }
    /// The copy of `source`'s object, or null when it has none.
    const btCollisionObject* mirrorOf(const btCollisionObject* source) const;

  private:
    struct Mirror;
    struct Link;
    void dropLink(const btTypedConstraint* source);
    void removeObject(const btCollisionObject* source);
    void addObject(const btCollisionObject& source);
    void addLink(const btTypedConstraint& source);

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unordered_map<const btCollisionObject*, std::unique_ptr<Mirror>> objects_;
    std::unordered_map<const btTypedConstraint*, std::unique_ptr<Link>> links_;
    std::uint64_t feeds_ = 0;
};

}  // namespace bench
