/*
 * Runs the same physics in a bare Bullet world beside the game's own. `feed` brings that world in
 * line with a source world: unchanged copies are kept, changed or vanished ones dropped, new ones
 * made, and then the state of the source's objects is copied over; `step` advances the result by
 * one step. Maps keyed by source address tie source objects and joints to their copies, and a feed
 * counter stamped on the copies tells which are still current. Call `feed` before `step`;
 * `mirrorOf` then finds the copy of a source object.
 */
#include "bench/PlainBullet.h"

#include <LinearMath/btTransformUtil.h>

#include <vector>

#include "engine/physics/detail/Simulation.h"

namespace bench {

namespace {

// What an object's copy is made from; when it changes, the copy is made again.
struct Signature {
    int shapeType = 0, children = 0;
    // Bounds in the identity pose stand for the shape's dimensions: a box widened from half extent
    // 1 to 2 moves `hi`, so its copy no longer matches.
    btVector3 lo{0, 0, 0}, hi{0, 0, 0};
    btScalar margin = 0;
    int group = 0, mask = 0, kindFlags = 0;
    bool body = false;
    bool operator==(const Signature&) const = default;
};

Signature signatureOf(const btCollisionObject& o) {
    Signature s;
    const btCollisionShape& shape = *o.getCollisionShape();
    s.shapeType = shape.getShapeType();
    if (shape.isCompound())
        s.children = static_cast<const btCompoundShape&>(shape).getNumChildShapes();
    shape.getAabb(btTransform::getIdentity(), s.lo, s.hi);
    s.margin = shape.getMargin();
    s.group = o.getBroadphaseHandle()->m_collisionFilterGroup;
    s.mask = o.getBroadphaseHandle()->m_collisionFilterMask;
    // Just these flags force a new copy when they change; for a body, the rest are carried over by
    // copyBodyState.
    s.kindFlags = o.getCollisionFlags() &
                  (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                   btCollisionObject::CF_NO_CONTACT_RESPONSE);
    s.body = btRigidBody::upcast(&o) != nullptr;
    return s;
}

// A copy of `s` (children kept in `owned`); null for a kind of shape the game never makes.
btCollisionShape* copyShape(const btCollisionShape& s,
                            std::vector<std::unique_ptr<btCollisionShape>>& owned) {
    std::unique_ptr<btCollisionShape> made;
    switch (s.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            // The constructor takes the outer size and subtracts the margin itself, and setMargin
            // below keeps that outer size. Half extent 0.5 with margin 0.04 is stored as 0.46 and
            // handed over as 0.5.
            made = std::make_unique<btBoxShape>(
                static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            made =
                std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(s).getRadius());
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(s);
            // The constructors want the full distance between the two cap centres, without the
            // caps: a half height of 0.5 becomes 1.
            const btScalar r = c.getRadius(), h = 2 * c.getHalfHeight();
            if (c.getUpAxis() == 0)
                made = std::make_unique<btCapsuleShapeX>(r, h);
            else if (c.getUpAxis() == 2)
                made = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                made = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
        case COMPOUND_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCompoundShape&>(s);
            auto compound = std::make_unique<btCompoundShape>(true, c.getNumChildShapes());
            for (int i = 0; i < c.getNumChildShapes(); ++i) {
                btCollisionShape* child = copyShape(*c.getChildShape(i), owned);
                // One child that cannot be copied gives up the whole compound; addObject then
                // shares the source's shape.
                if (!child) return nullptr;
                compound->addChildShape(c.getChildTransform(i), child);
            }
            made = std::move(compound);
            break;
        }
        default:
            return nullptr;
    }
    made->setMargin(s.getMargin());
    owned.push_back(std::move(made));
    return owned.back().get();
}

// The body an object moves with, as a key never followed: a body's own solids and triggers
// never pair, as in the game's world.
const void* bodyKeyOf(const btCollisionObject& o) {
    const auto* owner = static_cast<const engine::detail::Owner*>(o.getUserPointer());
    if (!owner) return nullptr;
    if (owner->isBody) return owner;
    return static_cast<const engine::detail::ColliderEntry*>(owner)->body;
}

struct Keyed {
    const void* key = nullptr;  // bodyKeyOf its source
};

// Bullet's own group and mask test, and the one rule more that the game's world pairs by.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const void* ka = keyOf(a);
        // Two null keys must still pair, so a null key is let through before the comparison.
        return !ka || ka != keyOf(b);
    }
    static const void* keyOf(const btBroadphaseProxy* p) {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        const auto* k = o ? static_cast<const Keyed*>(o->getUserPointer()) : nullptr;
        return k ? k->key : nullptr;
    }
};

btScalar massOf(const btRigidBody& b) {
    // Inverse mass 0 marks a body that forces cannot move, and setMassProps takes mass 0 for the
    // same; 0.5 gives 2.
    return b.getInvMass() > 0 ? 1 / b.getInvMass() : 0;
}

void copyObjectState(const btCollisionObject& src, btCollisionObject& dst) {
    dst.setFriction(src.getFriction());
    dst.setRollingFriction(src.getRollingFriction());
    dst.setSpinningFriction(src.getSpinningFriction());
    dst.setRestitution(src.getRestitution());
    dst.setContactProcessingThreshold(src.getContactProcessingThreshold());
    dst.setCcdMotionThreshold(src.getCcdMotionThreshold());
    dst.setCcdSweptSphereRadius(src.getCcdSweptSphereRadius());
    dst.setWorldTransform(src.getWorldTransform());
    dst.setInterpolationWorldTransform(src.getInterpolationWorldTransform());
    // Forced, because setActivationState refuses to leave the states that disable deactivation or
    // simulation.
    dst.forceActivationState(src.getActivationState());
    dst.setDeactivationTime(src.getDeactivationTime());
}

void copyBodyState(const btRigidBody& src, btRigidBody& dst, float dt, bool midStep) {
    dst.setMassProps(massOf(src), src.getLocalInertia());
    dst.setCollisionFlags(src.getCollisionFlags());  // after the mass, which sets a flag
    dst.setFlags(src.getFlags());
    // Needs the mass set above: Bullet stores gravity as a force, acceleration times mass.
    dst.setGravity(src.getGravity());
    dst.setDamping(src.getLinearDamping(), src.getAngularDamping());
    dst.setSleepingThresholds(src.getLinearSleepingThreshold(), src.getAngularSleepingThreshold());
    dst.setLinearFactor(src.getLinearFactor());
    dst.setAngularFactor(src.getAngularFactor());
    copyObjectState(src, dst);
    dst.setLinearVelocity(src.getLinearVelocity());
    dst.setAngularVelocity(src.getAngularVelocity());
    dst.setInterpolationLinearVelocity(src.getInterpolationLinearVelocity());
    dst.setInterpolationAngularVelocity(src.getInterpolationAngularVelocity());
    if (midStep && src.isKinematicObject()) {
        // Its motion is saved already: put the last pose back where this world's step finds the
        // same velocity again.
        btTransform before;
        // At x = 3 with velocity 2 and dt 0.5 this gives x = 2, and the step computes (3 - 2) /
        // 0.5 = 2 again.
        btTransformUtil::integrateTransform(src.getWorldTransform(), -src.getLinearVelocity(),
                                            -src.getAngularVelocity(), dt, before);
        dst.setInterpolationWorldTransform(before);
    }
    // Reads both the inertia and the orientation copied above, so it comes after them.
    dst.updateInertiaTensor();
    dst.clearForces();
    // In mid-step the source's total already holds gravity, and this world's step adds its own, so
    // it is taken out here. With mass 2, gravity -10 and a push of 5 the total is -15; minus -20
    // leaves 5. Sleeping, static and kinematic bodies get no gravity from Bullet, so nothing is
    // taken from them.
    btVector3 force = src.getTotalForce();
    if (midStep && src.isActive() && !src.isStaticOrKinematicObject())
        force -= src.getGravity() * massOf(src) * src.getLinearFactor();
    dst.applyCentralForce(force);
    dst.applyTorque(src.getTotalTorque());
}

}  // namespace

struct PlainBullet::Mirror : Keyed {
    // Declared before `object`, so destroyed after it: the object points at these shapes.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* body = nullptr;  // `object` as a rigid body
    Signature made;
    std::uint64_t seen = 0;
};

struct PlainBullet::Link {
    std::unique_ptr<btTypedConstraint> constraint;
    // Kept as addresses to compare and look up, never followed, since the source may have deleted
    // the bodies by the next feed.
    const btCollisionObject *a = nullptr, *b = nullptr;  // the source's bodies
    std::uint64_t seen = 0;
};

PlainBullet::PlainBullet()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), config_.get())),
      filter_(std::make_unique<PairFilter>()) {
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

// Joints go first because they refer to the bodies, and both leave the world before their memory
// is freed.
PlainBullet::~PlainBullet() {
    while (!links_.empty()) dropLink(links_.begin()->first);
    while (!objects_.empty()) removeObject(objects_.begin()->first);
    // Destroyed ahead of the solver, broadphase and dispatcher it points to, whatever order the
    // members are declared in.
    world_.reset();
}

const btCollisionObject* PlainBullet::mirrorOf(const btCollisionObject* source) const {
    const auto it = objects_.find(source);
    return it == objects_.end() ? nullptr : it->second->object.get();
}

// The source must have a link: the iterator is used unchecked. `source` is only a key here, so it
// may already be deleted.
void PlainBullet::dropLink(const btTypedConstraint* source) {
    const auto it = links_.find(source);
    world_->removeConstraint(it->second->constraint.get());
    links_.erase(it);
}

void PlainBullet::removeObject(const btCollisionObject* source) {
    const auto it = objects_.find(source);
    if (it->second->body)
        world_->removeRigidBody(it->second->body);
    else
        world_->removeCollisionObject(it->second->object.get());
    objects_.erase(it);
}

void PlainBullet::addObject(const btCollisionObject& source) {
    auto m = std::make_unique<Mirror>();
    m->made = signatureOf(source);
    m->seen = feeds_;
    btCollisionShape* shape = copyShape(*source.getCollisionShape(), m->shapes);
    // A kind of shape never copied is shared: the source outlives the step it is fed for.
    if (!shape) shape = const_cast<btCollisionShape*>(source.getCollisionShape());
    const btBroadphaseProxy& proxy = *source.getBroadphaseHandle();
    if (const btRigidBody* src = btRigidBody::upcast(&source)) {
        btRigidBody::btRigidBodyConstructionInfo info(massOf(*src), nullptr, shape,
                                                      src->getLocalInertia());
        auto body = std::make_unique<btRigidBody>(info);
        // Set before the body is added, because addRigidBody reads them to decide whether it is
        // static and whether it takes the world's gravity.
        body->setCollisionFlags(src->getCollisionFlags());
        body->setFlags(src->getFlags());
        // A void pointer must be read back as the type it was stored as, and PairFilter reads a
        // Keyed, not a Mirror.
        body->setUserPointer(static_cast<Keyed*>(m.get()));
        m->body = body.get();
        world_->addRigidBody(body.get(), proxy.m_collisionFilterGroup, proxy.m_collisionFilterMask);
        m->object = std::move(body);
    } else {
        // Triggers too, without contact response: Bullet's narrow phase on their pairs is how a
        // plain program would learn what enters them.
        m->object = std::make_unique<btCollisionObject>();
        m->object->setCollisionShape(shape);
        m->object->setCollisionFlags(source.getCollisionFlags());
        m->object->setWorldTransform(source.getWorldTransform());
        m->object->setUserPointer(static_cast<Keyed*>(m.get()));
        world_->addCollisionObject(m->object.get(), proxy.m_collisionFilterGroup,
                                   proxy.m_collisionFilterMask);
    }
    objects_[&source] = std::move(m);
}

void PlainBullet::addLink(const btTypedConstraint& c) {
    const auto a = objects_.find(&c.getRigidBodyA());
    const auto b = objects_.find(&c.getRigidBodyB());
    // Both ends need a mirrored rigid body. A joint without them gets no link, and feed tries it
    // again next time.
    if (a == objects_.end() || b == objects_.end() || !a->second->body || !b->second->body) return;
    btRigidBody& ra = *a->second->body;
    btRigidBody& rb = *b->second->body;
    std::unique_ptr<btTypedConstraint> made;
    if (c.getConstraintType() == HINGE_CONSTRAINT_TYPE) {
        const auto& h = static_cast<const btHingeConstraint&>(c);
        auto hinge = std::make_unique<btHingeConstraint>(ra, rb, h.getAFrame(), h.getBFrame(),
                                                         h.getUseReferenceFrameA());
        hinge->setLimit(h.getLowerLimit(), h.getUpperLimit(), h.getLimitSoftness(),
                        h.getLimitBiasFactor(), h.getLimitRelaxationFactor());
        made = std::move(hinge);
    } else if (c.getConstraintType() == CONETWIST_CONSTRAINT_TYPE) {
        const auto& k = static_cast<const btConeTwistConstraint&>(c);
        auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, k.getAFrame(), k.getBFrame());
        cone->setLimit(k.getSwingSpan1(), k.getSwingSpan2(), k.getTwistSpan(), k.getLimitSoftness(),
                       k.getBiasFactor(), k.getRelaxationFactor());
        cone->setDamping(k.getDamping());
        made = std::move(cone);
    } else {
        return;  // a kind of joint the game never makes
    }
    made->setBreakingImpulseThreshold(c.getBreakingImpulseThreshold());
    made->setEnabled(c.isEnabled());
    made->setOverrideNumSolverIterations(c.getOverrideNumSolverIterations());
    // True when the source's joined bodies ignore each other; the copied joint then switches off
    // their contacts too.
    const bool apart = !c.getRigidBodyA().checkCollideWith(&c.getRigidBodyB());
    world_->addConstraint(made.get(), apart);
    auto link = std::make_unique<Link>();
    link->constraint = std::move(made);
    link->a = &c.getRigidBodyA();
    link->b = &c.getRigidBodyB();
    link->seen = feeds_;
    links_[&c] = std::move(link);
}

void PlainBullet::feed(const btDiscreteDynamicsWorld& source, float dt, bool midStep) {
    // The stamp of this feed: if it becomes 7, copies set to 7 below are current and those still
    // at 6 are dropped.
    ++feeds_;
    world_->setGravity(source.getGravity());
    const btCollisionObjectArray& objects = source.getCollisionObjectArray();
    std::vector<const btCollisionObject*> fresh;
    for (int i = 0; i < objects.size(); ++i) {
        const auto it = objects_.find(objects[i]);
        // A changed object is treated as gone and new at once: its old copy stays unstamped and is
        // removed, and `fresh` leads to another.
        if (it != objects_.end() && it->second->made == signatureOf(*objects[i]))
            it->second->seen = feeds_;
        else
            fresh.push_back(objects[i]);
    }
    for (int i = 0; i < source.getNumConstraints(); ++i) {
        const btTypedConstraint* c = source.getConstraint(i);
        const auto it = links_.find(c);
        if (it != links_.end() && it->second->a == &c->getRigidBodyA() &&
            it->second->b == &c->getRigidBodyB())
            it->second->seen = feeds_;
    }
    const auto current = [&](const btCollisionObject* o) {
        const auto it = objects_.find(o);
        return it != objects_.end() && it->second->seen == feeds_;
    };
    // A joint goes with either of its bodies, even if it did not change itself, because it refers
    // to the copy about to be deleted; the loop further down makes it again. Collected first,
    // since erasing while iterating would invalidate the iterator.
    std::vector<const btTypedConstraint*> gone;
    for (const auto& [c, link] : links_)
        if (link->seen != feeds_ || !current(link->a) || !current(link->b)) gone.push_back(c);
    for (const btTypedConstraint* c : gone) dropLink(c);
    std::vector<const btCollisionObject*> stale;
    for (const auto& [o, mirror] : objects_)
        if (mirror->seen != feeds_) stale.push_back(o);
    // Before the additions: a rebuilt object has the same key, and addObject would overwrite a
    // copy that is still in the world.
    for (const btCollisionObject* o : stale) removeObject(o);
    for (const btCollisionObject* o : fresh) addObject(*o);
    for (int i = 0; i < source.getNumConstraints(); ++i)
        if (!links_.count(source.getConstraint(i))) addLink(*source.getConstraint(i));
    for (int i = 0; i < objects.size(); ++i) {
        Mirror& m = *objects_.at(objects[i]);
        m.key = bodyKeyOf(*objects[i]);
        if (m.body)
            copyBodyState(*btRigidBody::upcast(objects[i]), *m.body, dt, midStep);
        else
            copyObjectState(*objects[i], *m.object);
    }
}

void PlainBullet::step(float dt) {
    // With 0 substeps Bullet takes one step of exactly `dt`; otherwise it would save up time and
    // cut it into fixed steps, by default 1/60 s, so 1/120 s could advance nothing.
    world_->stepSimulation(dt, 0);
}

}  // namespace bench
