/*
 * Keeps a Bullet world in step with the game's colliders and rigid bodies. Components register and
 * report changes, which mostly sets flags; sync() does the work once something is flagged or a
 * transform has changed. It takes colliders first, which join a body or become static objects,
 * then bodies, which are rebuilt or moved to their transforms, and joints last. Each entry stores
 * its own slot in its list and is linked both ways with its component, so a removal must mend
 * both. The entries own the shapes and objects while Bullet holds raw pointers to them, so things
 * leave the world before they are freed.
 */
#include "engine/physics/detail/Simulation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/CapsuleBoxContact.h"
#include "engine/physics/detail/JointEntry.h"

namespace engine::detail {

namespace {

const char* const kNonFinite = "its transform holds a value that is not finite";

constexpr float kBodyFriction = 0.6f;
// The shape of a body moved by the simulation with no solid collider, and its inertia per unit
// of mass: that of a solid ball of radius 0.5 (2/5 r^2), whatever the stand-in's own size.
constexpr float kStandInRadius = 0.05f;
constexpr float kStandInInertia = 0.1f;
// Bullet sweeps a body that moves more than this share of its narrowest width in a step, with a
// sphere of the second share as wide: nothing as thick as the body itself is passed through.
constexpr float kCcdThresholdOfWidth = 1.f;
constexpr float kCcdSphereOfWidth = 0.2f;

// Pairs inside one step of the dynamics skip triggers: their overlaps are read after the step,
// at the poses the step ended in.
void skipTriggerPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
    const auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Bullet skips pairs of two sleeping objects, and some of its algorithms never make a contact
// manifold for a pair met asleep. A trigger pair is always wanted: static triggers sleep.
class TriggerDispatcher final : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (a->hasContactResponse() && b->hasContactResponse())
            return btCollisionDispatcher::needsCollision(a, b);
        // Asks only the two objects' own filters and leaves out the base class's test of whether
        // either is awake.
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
};

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return Simulation::mayPair(a, b);
    }
};

std::unique_ptr<btConvexShape> makeShape(const WorldShape& s) {
    switch (s.kind) {
        case WorldShape::Kind::Box:
            return std::make_unique<btBoxShape>(toBt(s.halfExtents));
        case WorldShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case WorldShape::Kind::Capsule:
            // Bullet takes the distance between the centres of the two caps, not the full height:
            // halfSegment 0.5 with radius 0.3 passes 1.0 for a capsule 1.6 long.
            if (s.axis == 0)
                return std::make_unique<btCapsuleShapeX>(s.radius, 2.f * s.halfSegment);
            if (s.axis == 2)
                return std::make_unique<btCapsuleShapeZ>(s.radius, 2.f * s.halfSegment);
            return std::make_unique<btCapsuleShape>(s.radius, 2.f * s.halfSegment);
    }
    return nullptr;
}

btTransform shapePose(const WorldShape& s) {
    return toBt(s.centre, s.rotation);
}

bool isIdentity(const btTransform& t) {
    // w is the cosine of half the angle, and a quaternion and its negative are the same turn,
    // hence the absolute value. The origin is compared squared, so it may be off by up to 1e-6.
    return t.getOrigin().length2() < 1e-12f && std::abs(t.getRotation().w()) > 1.f - 1e-6f;
}

// Where the solids' mass is centred, their density the same, relative to the object: the one
// solid's own pose, or the middle of several (turned as the object).
btTransform massCentre(const std::vector<ColliderEntry*>& solids) {
    // The solid's rotation is taken along with its place, so its pose relative to the centre
    // becomes the identity and buildBodyShape can use the shape without a compound.
    if (solids.size() == 1) return solids.front()->local;
    btVector3 sum(0.f, 0.f, 0.f);
    float total = 0.f;
    for (const ColliderEntry* e : solids) {
        const float v = e->shape.volume();
        // Weighted by volume: a solid of volume 3 at x = 0 and one of volume 1 at x = 4 are
        // centred at x = 1. With no volume at all the centre stays at the object's origin.
        sum += e->local.getOrigin() * v;
        total += v;
    }
    btTransform centre = btTransform::getIdentity();
    if (total > 0.f) centre.setOrigin(sum / total);
    return centre;
}

// The narrowest width of a body's solids; 0 with none.
float narrowestWidth(const BodyEntry& b) {
    // 0 also means that no solid has been seen yet; a plain minimum starting from 0 would never
    // leave it.
    float width = 0.f;
    for (const ColliderEntry* e : b.children)
        width = width == 0.f ? e->shape.minWidth() : std::min(width, e->shape.minWidth());
    return width;
}

template <class T>
void swapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    // Copied first, because `item` is destroyed when the last entry is moved over it, or by
    // pop_back when it is the last itself. The order of the list is not kept, so the entry that
    // fills the gap gets a new slot.
    const std::size_t slot = item.slot;
    if (slot + 1 != list.size()) {
        list[slot] = std::move(list.back());
        list[slot]->slot = slot;
    }
    list.pop_back();
}

}  // namespace

// mayPair wants each side's group in the other's mask, so one side alone can refuse: kDynamicSolid
// takes kAnyGroup, but kRagdollSolid leaves kDynamicSolid out, and the two do not pair. Static and
// kinematic solids leave out themselves and each other, since contact moves neither. A new group
// needs its bit in the masks on both sides.
int maskOf(int group) {
    switch (group) {
        case kStaticSolid:
            return kDynamicSolid | kBodyTrigger | kRagdollSolid;
        case kKinematicSolid:
            return kDynamicSolid | kStaticTrigger | kBodyTrigger | kRagdollSolid;
        case kRagdollSolid:
            return kStaticSolid | kKinematicSolid | kRagdollSolid;
        case kDynamicSolid:
            return kAnyGroup;
        case kStaticTrigger:
            return kKinematicSolid | kDynamicSolid | kBodyTrigger;
        case kBodyTrigger:
            return kAnyGroup;
    }
    return 0;
}

bool Simulation::mayPair(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    // A body's triggers never meet its own solids: they move together.
    const auto bodyOf = [](const btBroadphaseProxy* p) -> const BodyEntry* {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        // The user pointer is a void pointer stored from an Owner*, so it must be read back as
        // exactly that before the cast down to either kind of entry. Whoever sets it has to cast
        // to Owner* first.
        const auto* owner = o ? static_cast<const Owner*>(o->getUserPointer()) : nullptr;
        if (!owner) return nullptr;
        return owner->isBody ? static_cast<const BodyEntry*>(owner)
                             : static_cast<const ColliderEntry*>(owner)->body;
    };
    const BodyEntry* body = bodyOf(a);
    // Without a body on the first side the groups alone have decided; otherwise two objects of the
    // same body are kept apart.
    return !body || body != bodyOf(b);
}

Transform& BodyEntry::transform() const {
    // A character mover's body entry has no Rigidbody, so the transform comes from its collider.
    return mover ? mover->collider->transform() : rigidbody->transform();
}

namespace {

// Bullet fills its pools when a world is made, and its default pools (4096 contact manifolds and
// as many pair algorithms, 4 MB) cost more than a millisecond of page faults at every start.
// The busiest level holds under 100 manifolds and 250 pairs; past the pool Bullet allocates.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

// Bullet keeps the raw pointers it is given here, to the configuration, the contact functions and
// the filter among others, so the members that own them must outlive the world's use of them.
Simulation::Simulation(Runtime& runtime)
    : runtime_(runtime),
      config_(std::make_unique<btDefaultCollisionConfiguration>(poolSizes())),
      capsuleBox_(std::make_unique<CapsuleBoxContact::CreateFunc>(false)),
      boxCapsule_(std::make_unique<CapsuleBoxContact::CreateFunc>(true)),
      dispatcher_(std::make_unique<TriggerDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                             config_.get())) {
    dispatcher_->setNearCallback(&skipTriggerPairs);
    // Bullet looks a contact function up by the two shape types in the order it meets them, so
    // both orders are registered, each with its own creator.
    dispatcher_->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             capsuleBox_.get());
    dispatcher_->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                             boxCapsule_.get());
    // Bounds grown ahead of a move: a walker's trigger is not taken out of the broadphase tree
    // and put back in at every step.
    broadphase_->setVelocityPrediction(0.5f);
    filter_ = std::make_unique<PairFilter>();
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static objects are put to sleep and moved by hand, so a step touches only what moves.
    world_->setForceUpdateAllAabbs(false);
    world_->setGravity(toBt(gravity_));
}

Simulation::~Simulation() {
    // Taken apart from the top: joints before the bodies they hold, and bodies before the collider
    // shapes they use. The pointers in each component are cleared as well, because components may
    // outlive the simulation and would otherwise call into it from their own destructors.
    for (auto& j : joints_) {
        j->drop(*world_);
        j->joint->sim_ = nullptr;
        j->joint->entry_ = nullptr;
    }
    joints_.clear();
    for (auto& b : bodies_) removeFromWorld(*b);
    for (auto& e : colliders_) {
        destroyObject(*e);
        e->collider->sim_ = nullptr;
        e->collider->entry_ = nullptr;
    }
    for (auto& b : bodies_)
        if (b->rigidbody) {
            b->rigidbody->sim_ = nullptr;
            b->rigidbody->entry_ = nullptr;
        }
    bodies_.clear();
    colliders_.clear();
}

void Simulation::setGravity(Vec3 g) {
    if (!isFinite(g)) return;
    gravity_ = g;
    world_->setGravity(toBt(g));
    for (auto& b : bodies_)
        if (b->inWorld && !b->kinematic && b->rigidbody && b->rigidbody->useGravity()) {
            // Bullet's own setGravity passes over sleeping bodies, so each body that feels gravity
            // is given the new value here and woken to act on it.
            b->body->setGravity(toBt(g));
            b->body->activate(true);
        }
}

std::size_t Simulation::bodiesInWorld() const {
    return std::size_t(
        std::count_if(bodies_.begin(), bodies_.end(), [](auto& b) { return b->inWorld; }));
}

std::size_t Simulation::collidersInWorld() const {
    std::size_t n = 0;
    for (auto& e : colliders_) {
        if (e->excluded || !e->btShape) continue;
        // A collider with a body counts when that body is in the world, a static one when it has
        // an object of its own; either way 0 or 1 is added.
        n += e->body ? e->body->inWorld : e->object != nullptr;
    }
    return n;
}

// ---- registration --------------------------------------------------------------------------

void Simulation::addCollider(Collider& c) {
    dirty_ = true;
    auto owned = std::make_unique<ColliderEntry>();
    ColliderEntry& e = *owned;
    e.collider = &c;
    e.transform = &c.transform();
    e.id = nextId_++;
    e.mover = c.isCharacterMover();
    e.slot = colliders_.size();
    // Given once and kept in the collider, so one that is disabled and enabled again keeps its
    // number, while its entry and id are new.
    if (c.order_ == 0) c.order_ = nextOrder_++;
    c.entry_ = &e;
    byId_[e.id] = &e;
    colliders_.push_back(std::move(owned));
    // A mover is a kinematic body of its own, with this collider as its one solid. The body entry
    // is made here at once, and attach() leaves it in place instead of looking for a Rigidbody
    // above.
    if (e.mover) {
        auto body = std::make_unique<BodyEntry>();
        body->mover = &e;
        body->kinematic = true;
        body->solids.push_back(&e);
        body->slot = bodies_.size();
        e.body = body.get();
        bodies_.push_back(std::move(body));
    }
}

void Simulation::removeCollider(Collider& c) {
    dirty_ = true;
    ColliderEntry* e = c.entry_;
    if (!e) return;
    if (e->mover) {
        BodyEntry* b = e->body;
        // The mover's body serves no other collider, so it goes too. It must leave the world while
        // the collider's shape still exists.
        removeFromWorld(*b);
        e->body = nullptr;
        swapRemove(bodies_, *b);
    } else {
        detach(*e);
    }
    destroyObject(*e);
    // swapRemove frees the entry, so the map and the collider have to let go of it first.
    byId_.erase(e->id);
    c.entry_ = nullptr;
    swapRemove(colliders_, *e);
}

void Simulation::colliderChanged(Collider& c) {
    dirty_ = true;
    // Only flagged here: sync() attaches the collider again, which also reads anew whether it is a
    // trigger.
    if (c.entry_) c.entry_->needsAttach = true;
}

void Simulation::addBody(Rigidbody& rb) {
    dirty_ = true;
    auto owned = std::make_unique<BodyEntry>();
    owned->rigidbody = &rb;
    owned->slot = bodies_.size();
    rb.entry_ = owned.get();
    bodies_.push_back(std::move(owned));
    // Colliders below may be static so far or belong to a body further up; attaching them again
    // lets findBody choose the nearest one.
    markSubtree(rb.gameObject());
}

void Simulation::removeBody(Rigidbody& rb) {
    dirty_ = true;
    BodyEntry* b = rb.entry_;
    if (!b) return;
    removeFromWorld(*b);
    // The colliders outlive the body. Each is marked to attach again and then joins a body further
    // up or becomes static where it is.
    for (auto* list : {&b->solids, &b->triggers})
        for (ColliderEntry* e : *list) {
            destroyObject(*e);
            e->body = nullptr;
            e->needsAttach = true;
        }
    // findBody passes over a Rigidbody without an entry, so the colliders marked above cannot come
    // back to this one.
    rb.entry_ = nullptr;
    swapRemove(bodies_, *b);
}

void Simulation::bodyChanged(Rigidbody& rb) {
    dirty_ = true;
    if (rb.entry_) rb.entry_->dirty = true;
}

BodyEntry* Simulation::findBody(const Collider& c) const {
    // Starts at the collider's own object and goes up, so the nearest registered Rigidbody wins.
    for (const GameObject* o = &c.gameObject(); o; o = o->parent())
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->entry_) return rb->entry_;
    return nullptr;
}

void Simulation::markSubtree(GameObject& root) {
    for (Collider* c : root.getComponents<Collider>())
        if (c->entry_ && !c->entry_->mover) c->entry_->needsAttach = true;
    // Does not stop at a Rigidbody further down: its colliders are attached again too and simply
    // find the same body.
    for (Transform* child : root.transform().children()) markSubtree(child->gameObject());
}

void Simulation::attach(ColliderEntry& e) {
    e.needsAttach = false;
    if (e.mover) {
        // The mover keeps the body made in addCollider; only that body's shape has to be built
        // again.
        e.body->dirty = true;
        return;
    }
    detach(e);
    BodyEntry* b = findBody(*e.collider);
    e.trigger = e.collider->isTrigger();
    e.body = b;
    Transform& t = e.collider->transform();
    if (b) {
        (e.trigger ? b->triggers : b->solids).push_back(&e);
        b->dirty = true;
        // Only the links below the body are watched. When the body itself moves, the collider
        // keeps its place in the body's shape and nothing needs rebuilding. A static collider has
        // its whole line of parents watched, since any of them can move it.
        e.watch.capture(t, &b->transform());
    } else {
        e.needsBuild = true;
        e.watch.capture(t);
    }
}

void Simulation::detach(ColliderEntry& e) {
    destroyObject(e);
    if (!e.body) return;
    BodyEntry& b = *e.body;
    std::erase(b.solids, &e);
    std::erase(b.triggers, &e);
    // The body's shape may point at this collider's: take it out until it is rebuilt.
    removeFromWorld(b);
    b.dirty = true;
    e.body = nullptr;
}

void Simulation::destroyObject(ColliderEntry& e) {
    if (!e.object) return;
    // The bounds are read while the object still exists, because the bodies are woken only after
    // it is gone: woken bodies should find the space empty.
    btVector3 lo, hi;
    e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), lo, hi);
    world_->removeCollisionObject(e.object.get());
    e.object.reset();
    // Whatever slept on it must notice that it is gone.
    if (!e.trigger) wakeBodiesIn(lo, hi);
}

void Simulation::removeFromWorld(BodyEntry& b) {
    for (ColliderEntry* t : b.triggers) destroyObject(*t);
    if (!b.inWorld) return;
    // Bullet's joints refer to the bodies they connect, so they have to go before the body does.
    dropJoints(b);
    if (b.rigidbody) {
        // Copied back so that setBodyMotion can hand them on after a rebuild: a falling body whose
        // mass or shape changes keeps falling at the same speed.
        b.rigidbody->velocity_ = toVec(b.body->getLinearVelocity());
        b.rigidbody->angularVelocity_ = toVec(b.body->getAngularVelocity());
    }
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
}

void Simulation::reportCollider(Collider& c, const std::string& problem, bool leftOut) {
    if (problem.empty() ||
        std::find(c.reported_.begin(), c.reported_.end(), problem) != c.reported_.end())
        return;
    c.reported_.push_back(problem);
    runtime_.log().error(c.type().name + " on " + c.gameObject().path() + ": " + problem +
                         (leftOut ? "; left out of the physics world" : ""));
}

// ---- building ------------------------------------------------------------------------------

bool Simulation::buildShape(ColliderEntry& e, const btTransform& bodyPose) {
    // Frees the old shape at once, so callers must first take out whatever uses it: buildStatic
    // destroys the object, and rebuildBody removes the body from the world.
    e.btShape.reset();
    std::string problem = e.collider->sizeProblem();
    const WorldShape ws = e.collider->worldShape();
    if (problem.empty() && !ws.isFinite()) problem = kNonFinite;
    // Each test runs only if the ones before found nothing, so the first problem is the one
    // reported.
    if (problem.empty() && !(ws.minWidth() > 1e-6f)) problem = "its scale flattens it to nothing";
    reportCollider(*e.collider, problem);
    e.excluded = !problem.empty();
    if (e.excluded) return false;
    e.shape = ws;
    e.btShape = makeShape(ws);
    // The shape's pose as seen from the body. Static colliders pass the identity, so for them
    // `local` is the world pose.
    e.local = bodyPose.inverseTimes(shapePose(ws));
    return true;
}

void Simulation::buildStatic(ColliderEntry& e) {
    e.needsBuild = false;
    destroyObject(e);
    if (!buildShape(e, btTransform::getIdentity())) return;
    const int group = e.trigger ? kStaticTrigger : kStaticSolid;
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(e.btShape.get());
    object->setWorldTransform(e.local);
    object->setUserPointer(static_cast<Owner*>(&e));
    object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                              (e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    object->setFriction(0.6f);
    world_->addCollisionObject(object.get(), group, maskOf(group));
    object->forceActivationState(ISLAND_SLEEPING);
    e.object = std::move(object);
    if (e.trigger) triggersAdded_ = true;
    btVector3 lo, hi;
    e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), lo, hi);
    // Bodies asleep where the object appears are woken so that they react to it.
    wakeBodiesIn(lo, hi);
}

void Simulation::moveStatic(ColliderEntry& e) {
    const WorldShape ws = e.collider->worldShape();
    const bool sameSize = ws.kind == e.shape.kind && ws.halfExtents == e.shape.halfExtents &&
                          ws.radius == e.shape.radius && ws.halfSegment == e.shape.halfSegment;
    // Captured before the early return below, so that the same move is not found again at the next
    // sync.
    e.watch.capture(e.collider->transform());
    // With the sizes compared above unchanged, the object and its shape stay and only the pose is
    // written. A missing object means that an earlier build was refused, so building is tried
    // again now that the transform has changed.
    if (!e.object || !sameSize || !ws.isFinite()) {
        buildStatic(e);
        return;
    }
    btVector3 lo, hi;
    e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), lo, hi);
    // Bodies are woken at both ends of the move: those at the old place may have lost what they
    // rested on, and those at the new place may now be in its way.
    wakeBodiesIn(lo, hi);
    e.shape = ws;
    e.local = shapePose(ws);
    e.object->setWorldTransform(e.local);
    world_->updateSingleAabb(e.object.get());
    moved(e);
    e.object->getCollisionShape()->getAabb(e.local, lo, hi);
    wakeBodiesIn(lo, hi);
}

void Simulation::wakeBodiesIn(const btVector3& lo, const btVector3& hi) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (!o->isStaticOrKinematicObject() && !o->isActive()) o->activate(true);
            return true;
        }
    } waker;
    // The test goes by the broadphase's bounds, which can be larger than the objects themselves,
    // so a body close by may be woken without touching anything.
    broadphase_->aabbTest(lo, hi, waker);
}

btTransform Simulation::objectPose(const BodyEntry& b) const {
    // A mover's body sits at the centre of its shape and is never turned; a rotation of the shape
    // itself ends up in the collider's `local`.
    if (b.mover) return toBt(b.mover->collider->worldShape().centre, Quat(1.f, 0.f, 0.f, 0.f));
    const Transform& t = b.rigidbody->transform();
    return toBt(t.position(), t.rotation());
}

btTransform Simulation::bodyPose(const BodyEntry& b) const {
    // Bullet places a body by its centre of mass, which need not be the object's origin, so
    // b.centre is put on top of the object's pose.
    return objectPose(b) * b.centre;
}

void Simulation::rebuildBody(BodyEntry& b) {
    b.dirty = false;
    removeFromWorld(b);
    b.excluded = false;
    b.children.clear();
    Transform& t = b.transform();
    // The watch and the scale are taken even if the body is refused below, so syncBodyPose does
    // not try again before its transform changes.
    b.watch.capture(t);
    b.scale = t.lossyScale();
    const btTransform object = objectPose(b);
    if (!checkBody(b, object)) {
        b.excluded = true;
        return;
    }
    b.kinematic = b.mover || b.rigidbody->isKinematic();
    for (ColliderEntry* e : b.solids)
        if (buildShape(*e, object)) b.children.push_back(e);
    if (b.mover && b.children.empty()) {
        b.excluded = true;
        return;
    }
    // The order counts: buildBodyShape sets b.centre, which the pose needs, and setBodyMass makes
    // the btRigidBody that the following calls work on.
    setBodyMass(b, buildBodyShape(b));
    const btTransform pose = object * b.centre;
    setBodyMotion(b, pose);
    addBodyToWorld(b, pose);
    buildBodyTriggers(b, pose);
}

bool Simulation::checkBody(BodyEntry& b, const btTransform& pose) {
    std::string problem = b.rigidbody ? b.rigidbody->problem() : std::string();
    if (problem.empty() && !isFinite(pose)) problem = kNonFinite;
    if (b.rigidbody) {
        b.rigidbody->reportOnce(problem.empty() ? problem
                                                : problem + "; left out of the physics world");
    } else if (!problem.empty()) {
        reportCollider(*b.mover->collider, problem);
    }
    return problem.empty();
}

btCollisionShape* Simulation::buildBodyShape(BodyEntry& b) {
    b.ownedShape.reset();
    b.centre.setIdentity();
    // A kinematic body is not turned by forces about its centre of mass, so its centre stays at
    // the object's origin.
    if (!b.kinematic && !b.children.empty()) {
        b.centre = massCentre(b.children);
        // From here on the poses are relative to the centre of mass: two equal solids at x = 0 and
        // x = 2 are centred at x = 1 and end up at -1 and 1.
        for (ColliderEntry* e : b.children) e->local = b.centre.inverseTimes(e->local);
    }
    if (b.children.size() == 1 && isIdentity(b.children.front()->local))
        return b.children.front()->btShape.get();
    if (b.children.empty()) {
        // Moved by the simulation but touching nothing: a small stand-in that pairs with none.
        b.ownedShape = std::make_unique<btSphereShape>(kStandInRadius);
        return b.ownedShape.get();
    }
    auto compound = std::make_unique<btCompoundShape>(true, int(b.children.size()));
    // The compound points at shapes that the collider entries own, so none of them may be freed
    // while this body is in the world.
    for (ColliderEntry* e : b.children) compound->addChildShape(e->local, e->btShape.get());
    btCollisionShape* shape = compound.get();
    b.ownedShape = std::move(compound);
    return shape;
}

void Simulation::setBodyMass(BodyEntry& b, btCollisionShape* shape) {
    // To Bullet a mass of 0 means that no force or contact moves the body, which is what a
    // kinematic one needs.
    const float mass = b.kinematic ? 0.f : b.rigidbody->mass();
    btVector3 inertia(0.f, 0.f, 0.f);
    if (!b.kinematic) {
        if (b.children.empty())
            inertia = btVector3(kStandInInertia, kStandInInertia, kStandInInertia) * mass;
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(static_cast<Owner*>(&b));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
}

void Simulation::setBodyMotion(BodyEntry& b, const btTransform& pose) {
    // The btRigidBody is kept through rebuilds, so the flags of its former kind are cleared first.
    // setMassProps also marks a body of mass 0 as static, which must not stay on a kinematic one.
    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    const bool gravity = !b.kinematic && b.rigidbody->useGravity();
    // addRigidBody gives the world's gravity to bodies without this flag, so it has to be set
    // before addBodyToWorld runs.
    b.body->setFlags(gravity ? b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                             : b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (!gravity) b.body->setGravity(btVector3(0.f, 0.f, 0.f));
    b.body->setFriction(kBodyFriction);
    // Bullet's damping follows another formula than the 1 / (1 + drag * dt) that Rigidbody states,
    // so it is turned off.
    b.body->setDamping(0.f, 0.f);
    // A threshold of 0 turns the sweep off. A body 0.5 wide at its narrowest is swept once it
    // moves more than 0.5 in a step, with a sphere of radius 0.1.
    const float minWidth = narrowestWidth(b);
    // Bullet's own sweep stops fast solids at walls; triggers are swept after the step.
    b.body->setCcdMotionThreshold(b.kinematic || minWidth == 0.f ? 0.f
                                                                 : kCcdThresholdOfWidth * minWidth);
    b.body->setCcdSweptSphereRadius(kCcdSphereOfWidth * minWidth);
    b.body->setCenterOfMassTransform(pose);
    b.body->updateInertiaTensor();
    if (b.kinematic) {
        b.body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
        b.body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
    } else {
        b.body->setLinearVelocity(toBt(b.rigidbody->velocity_));
        b.body->setAngularVelocity(toBt(b.rigidbody->angularVelocity_));
    }
}

void Simulation::addBodyToWorld(BodyEntry& b, const btTransform& pose) {
    b.ragdoll = !b.kinematic && b.rigidbody->gameObject().layer() == kRagdollLayer;
    // A body without solids gets group 0 and mask 0, which mayPair turns away from every other
    // object.
    const int group = b.children.empty() ? 0
                      : b.kinematic      ? kKinematicSolid
                      : b.ragdoll        ? kRagdollSolid
                                         : kDynamicSolid;
    world_->addRigidBody(b.body.get(), group, group ? maskOf(group) : 0);
    if (b.kinematic) {
        // Keeps a kinematic body awake even while it stands still, so that Bullet goes on
        // following its pose.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // A body that is used again may still be marked asleep or have its rest timer nearly run
        // out; both start afresh.
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0.f);
    }
    b.inWorld = true;
    b.start = pose;
    b.fresh = true;
    moved(b);
}

void Simulation::buildBodyTriggers(BodyEntry& b, const btTransform& pose) {
    // Triggers are objects of their own beside the body, so they add nothing to its mass or its
    // contacts. A trigger whose shape is refused is skipped and the rest are still built.
    for (ColliderEntry* e : b.triggers) {
        if (!buildShape(*e, pose)) continue;
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(e->btShape.get());
        object->setWorldTransform(pose * e->local);
        object->setUserPointer(static_cast<Owner*>(e));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_->addCollisionObject(object.get(), kBodyTrigger, maskOf(kBodyTrigger));
        object->forceActivationState(ISLAND_SLEEPING);
        e->object = std::move(object);
        moved(*e);
        triggersAdded_ = true;
    }
}

void Simulation::syncBodyPose(BodyEntry& b) {
    Transform& t = b.transform();
    const PoseWatch::Change change = b.watch.check(t);
    if (change == PoseWatch::Change::None) return;
    // The shapes were built for the old scale and parents, so a change of either needs new ones. A
    // body that was left out gets another try here, as its transform may be usable now.
    if (b.excluded || change == PoseWatch::Change::Reparented || t.lossyScale() != b.scale) {
        rebuildBody(b);
        return;
    }
    if (!b.inWorld) return;
    const btTransform pose = bodyPose(b);
    // Sent through rebuildBody, whose check reports the transform and leaves the body out.
    if (!isFinite(pose)) {
        rebuildBody(b);
        return;
    }
    b.watch.capture(t);
    if (b.kinematic) {
        b.body->setWorldTransform(pose);
        // Bullet works out a kinematic body's velocity from the way between its interpolation
        // transform and its world transform. With sweepNext set, the old interpolation transform
        // stays, so the body pushes what it meets on the way.
        if (!b.sweepNext) {
            // A jump: no velocity for Bullet to push with, and nothing to sweep.
            b.body->setInterpolationWorldTransform(pose);
            b.start = pose;
        }
    } else {
        // A simulated body is put at the new pose outright and keeps its velocity; it is woken
        // because it may no longer rest on anything there.
        b.body->setCenterOfMassTransform(pose);
        b.body->activate(true);
        b.start = pose;
        b.fresh = true;
    }
    if (!stepping_) world_->updateSingleAabb(b.body.get());
    moved(b);
    for (ColliderEntry* e : b.triggers) {
        if (!e->object) continue;
        // Bullet knows of no link between a body and its trigger objects, so each is carried along
        // here by its offset from the body.
        e->object->setWorldTransform(pose * e->local);
        world_->updateSingleAabb(e->object.get());
        moved(*e);
    }
}

void Simulation::sync() {
    // Read before the work starts, so a transform that changes meanwhile still differs from
    // seenChanges_ and brings on another sync.
    const std::uint64_t changes = runtime_.transformChanges();
    // syncing_ turns away a call that comes in while the work is under way; the other test makes a
    // sync with nothing new cost next to nothing.
    if (syncing_ || (!dirty_ && changes == seenChanges_)) return;
    syncing_ = true;
    // Index loops: attaching never adds or removes entries, so slots stay put.
    for (std::size_t i = 0; i < colliders_.size(); ++i) {
        ColliderEntry& e = *colliders_[i];
        // A mover is attached when flagged but its transform is not checked here, since its body
        // entry watches the same one.
        if (e.needsAttach) {
            attach(e);
        } else if (!e.mover) {
            switch (e.watch.check(*e.transform)) {
                case PoseWatch::Change::None:
                    break;
                case PoseWatch::Change::Moved:
                    if (e.body) {
                        e.watch.capture(*e.transform, &e.body->transform());
                        e.body->dirty = true;  // its place in the body's shape changed
                    } else if (!e.needsBuild) {
                        moveStatic(e);
                    }
                    break;
                case PoseWatch::Change::Reparented:
                    attach(e);
                    break;
            }
        }
        // attach() asks for this build when it finds no body, so a collider that has just become
        // static gets its object in the same pass.
        if (!e.body && e.needsBuild) buildStatic(e);
    }
    // Bodies come second because the loop above fills their lists of solids and triggers and marks
    // them dirty; a body built earlier would miss colliders.
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        BodyEntry& b = *bodies_[i];
        if (b.dirty)
            rebuildBody(b);
        else
            syncBodyPose(b);
    }
    // Joints come last, since they need the bodies as they now stand and a rebuild has dropped the
    // ones its body had.
    buildJoints();
    dirty_ = false;
    seenChanges_ = changes;
    syncing_ = false;
}

}  // namespace engine::detail
