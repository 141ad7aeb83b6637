#pragma once
// The Bullet side of the physics world: one Bullet object per static collider or trigger and
// one rigid body per Rigidbody or character mover, kept in step with the components.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldShape.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/DynamicsWorld.h"
#include "engine/physics/detail/PoseWatch.h"

namespace engine {
class CharacterMover;
class Collider;
class Joint;
class Rigidbody;
class Runtime;
class Transform;
}  // namespace engine

namespace engine::detail {

/// Broadphase groups. Static colliders never pair with each other, nor kinematic solids with
/// static ones; a trigger pairs with anything that has a body.
enum Group : int {
    kStaticSolid = 1 << 0,
    kKinematicSolid = 1 << 1,
    kDynamicSolid = 1 << 2,
    kStaticTrigger = 1 << 3,
    kBodyTrigger = 1 << 4,
    kAnyGroup = (1 << 5) - 1,
    kRagdollSolid = 1 << 5,  // outside kAnyGroup: what asks for any group never meets it
};

/// The groups that `group` pairs with.
int maskOf(int group);

struct BodyEntry;
struct JointEntry;

/// What a Bullet object stands for (its user pointer): a collider or a body.
struct Owner {
    bool isBody = false;
    std::uint64_t movedAt = 0;  // the trigger scan before which its Bullet object last moved
};

struct ColliderEntry final : Owner {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, cached: the sync reads it for every entry
    std::uint32_t id = 0;            // never reused: identifies the collider in trigger pairs
    bool mover = false;              // a character mover, the only collider of its own body
    bool trigger = false;
    BodyEntry* body = nullptr;  // the body it moves with; null for a static collider
    bool needsAttach = true;    // find its body again
    bool needsBuild = true;     // rebuild its shape (static colliders)
    bool excluded = false;      // left out: bad size or a non-finite pose
    WorldShape shape;           // as last built
    btTransform local;          // pose relative to its body
    std::unique_ptr<btConvexShape> btShape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers only
    PoseWatch watch;
    std::size_t slot = 0;
};

struct BodyEntry final : Owner {
    BodyEntry() { isBody = true; }
    /// The transform the body follows.
    Transform& transform() const;

    Rigidbody* rigidbody = nullptr;  // null for a character mover's body
    ColliderEntry* mover = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCollisionShape> ownedShape;  // compound shape or stand-in sphere
    std::vector<ColliderEntry*> solids, triggers;
    std::vector<ColliderEntry*> children;  // the solids in the body's shape, by child index
    bool dirty = true;
    bool inWorld = false;
    bool kinematic = false;
    bool excluded = false;
    bool ragdoll = false;    // on the ragdoll layer: no sweeps against triggers
    bool fresh = true;       // no pose of a previous step to sweep from
    bool sweepNext = false;  // the next change of its transform is a travel, not a jump
    PoseWatch watch;
    Vec3 scale{1.f};
    btTransform start;  // pose at the end of the previous step
    // The Bullet body's frame in its object's: at the solids' centre of mass for a body that the
    // simulation moves, since Bullet turns a body about its own origin.
    btTransform centre = btTransform::getIdentity();
    float stillFor = 0.f;  // seconds it has all but stopped, awake
    std::size_t slot = 0;
};

/// The state behind PhysicsWorld.
class Simulation {
  public:
    explicit Simulation(Runtime& runtime);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    /// Registration by the components (on enable, disable, destruction and change).
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyChanged(Rigidbody& rb);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    /// The next move of this body's transform travels (is swept) instead of jumping.
    void markTravel(BodyEntry& b) { b.sweepNext = true; }

    /// Brings Bullet up to date with the components and transforms.
    void sync();
    /// The broadphase filter: the groups' masks, and never two parts of one body.
    static bool mayPair(const btBroadphaseProxy* a, const btBroadphaseProxy* b);
    /// One fixed step: sync, simulate, write back, then trigger entries in time-of-impact order.
    void step(float dt);

    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, LayerMask mask,
                                         QueryTriggers triggers);
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                      LayerMask mask, QueryTriggers triggers);
    std::uint8_t moveCharacter(CharacterMover& mover, Vec3 displacement);
    /// The force an explosion gives `rb` (zero beyond its radius or outside the world).
    Vec3 explosionForce(Rigidbody& rb, float force, Vec3 centre, float radius, float upwards);

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    std::size_t bodiesInWorld() const;
    std::size_t collidersInWorld() const;
    /// The Bullet world behind it, to be read (a plain world is fed from it to compare steps).
    const btDiscreteDynamicsWorld& bulletWorld() const { return *world_; }

  private:
    struct Touch {
        std::uint64_t key;
        float value;  // depth, negative when near (scan); time of impact (sweep)
    };

    // registration and building (Simulation.cpp)
    BodyEntry* findBody(const Collider& c) const;
    void markSubtree(GameObject& root);
    void attach(ColliderEntry& e);
    void detach(ColliderEntry& e);
    void destroyObject(ColliderEntry& e);
    void removeFromWorld(BodyEntry& b);
    bool buildShape(ColliderEntry& e, const btTransform& bodyPose);
    void buildStatic(ColliderEntry& e);
    void moveStatic(ColliderEntry& e);
    void rebuildBody(BodyEntry& b);
    /// Reports what keeps `b` out of the world, once; false when something does.
    bool checkBody(BodyEntry& b, const btTransform& pose);
    /// The shape of `b`'s built solids: the one collider's own, a compound or a stand-in. Sets
    /// `b.centre` and gives the solids' poses relative to it.
    btCollisionShape* buildBodyShape(BodyEntry& b);
    /// Creates `b`'s Bullet body with `shape`, or gives it `shape`, its mass and inertia.
    void setBodyMass(BodyEntry& b, btCollisionShape* shape);
    /// Flags, gravity, friction, sweep, pose and velocities of `b`'s Bullet body.
    void setBodyMotion(BodyEntry& b, const btTransform& pose);
    /// Puts `b`'s Bullet body in the world in its collision group, awake, starting at `pose`.
    void addBodyToWorld(BodyEntry& b, const btTransform& pose);
    /// Adds the trigger objects that move with `b`, at its `pose`.
    void buildBodyTriggers(BodyEntry& b, const btTransform& pose);
    void syncBodyPose(BodyEntry& b);
    /// The pose of `b`'s Bullet body: its object's pose moved to `b.centre`.
    btTransform bodyPose(const BodyEntry& b) const;
    /// The pose of the object that `b` follows.
    btTransform objectPose(const BodyEntry& b) const;
    void wakeBodiesIn(const btVector3& lo, const btVector3& hi);
    /// Takes out every constraint that holds `b`, before its Bullet body leaves the world.
    void dropJoints(const BodyEntry& b);
    /// Makes the constraints whose two bodies are both in the world.
    void buildJoints();
    /// Logs `problem` once per collider (not "", nor twice). `leftOut`: the collider stays out.
    void reportCollider(Collider& c, const std::string& problem, bool leftOut = true);

    // the step (SimulationStep.cpp)
    /// Gives the bodies their forces and drag and notes those awake; true when there are any.
    bool applyForces(float dt);
    /// Notes that `o` moved since the last trigger scan.
    void moved(Owner& o) { o.movedAt = scans_ + 1; }
    void writeBack();
    /// Puts to sleep each group of touching bodies that has all but stopped for a while.
    void sleepStillBodies(float dt);
    void scanTriggerPairs();
    /// Takes the last scan's touches of a pair whose two sides kept still; false if it has none.
    bool keepScannedPair(std::uint64_t proxies);
    /// Settles a pair by its rounded-to-box distance where that is plain; false otherwise.
    bool settleByDistance(btBroadphasePair& pair, const btCollisionObject& a,
                          const btCollisionObject& b);
    /// Appends the pair's touches from Bullet's narrow phase.
    void narrowPhaseTouches(btBroadphasePair& pair, const btCollisionObject& a,
                            const btCollisionObject& b, const btDispatcherInfo& info);
    void sweepMovedBodies();
    void sweepCollider(BodyEntry& b, ColliderEntry& e, const btTransform& from,
                       const btTransform& to, bool probeStart);
    /// This step's new entries from the scan and the sweeps, in time-of-impact order.
    void collectEntries();
    void dispatchEntries();
    float estimateFraction(std::uint64_t key, float depth) const;
    bool takesPart(const Collider& c) const;

  public:
    // shared by the step and the queries (SimulationQueries.cpp)
    /// The collider behind a Bullet object (`index`: child of a compound body).
    ColliderEntry* colliderFor(const btCollisionObject* object, int index) const;
    /// True when `object` belongs to `self` (its rigid body or one of its triggers).
    static bool belongsTo(const btCollisionObject* object, const BodyEntry* self);

  private:
    Runtime& runtime_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> capsuleBox_, boxCapsule_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    Vec3 gravity_{0.f, -9.81f, 0.f};

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<std::unique_ptr<JointEntry>> joints_;
    std::vector<std::pair<int, bool>> stillIslands_;  // kept for its room between steps
    std::vector<BodyEntry*> awakeAtStart_;            // the dynamic bodies awake as a step began
    std::unordered_map<std::uint32_t, ColliderEntry*> byId_;
    std::uint32_t nextId_ = 1;
    std::uint64_t nextOrder_ = 1;
    bool triggersAdded_ = false;  // a trigger joined since the last step
    bool syncing_ = false;
    // Set while the step syncs: Bullet's own step refreshes the bounds of the bodies it moves.
    bool stepping_ = false;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    // A sync with nothing registered, changed or moved since the last one has nothing to do.
    bool dirty_ = true;
    std::uint64_t seenChanges_ = 0;

    // A trigger pair whose two sides kept still since the last scan overlaps as it did then.
    struct ScannedPair {
        std::uint64_t proxies;       // the pair's two broadphase proxies, by their unique ids
        std::uint32_t first, count;  // its touches in scannedTouches_
    };
    std::uint64_t scans_ = 0;
    std::vector<ScannedPair> scanned_, scanning_;  // by proxies: the last scan's, this one's
    std::vector<Touch> scannedTouches_, scanningTouches_;

    std::vector<std::uint64_t> overlapping_;  // collider pairs overlapping after the last step
    std::vector<Touch> touching_;             // this step's overlaps, with their depth
    std::vector<Touch> swept_;                // this step's sweep and start hits, with their time
    struct Entry {
        float fraction;
        std::uint64_t key;
    };
    std::vector<Entry> entries_;
    btManifoldArray manifolds_;
};

/// Key of an unordered collider pair.
inline std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (std::uint64_t(a) << 32) | b;
}

}  // namespace engine::detail
