// The fixed step: simulate, write poses back, then find and tell trigger entries.
#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ShapeDistance.h"
#include "engine/physics/detail/Simulation.h"

namespace engine::detail {

namespace {

struct Hit {
    const btCollisionObject* object;
    int index;  // child of a compound body, or -1
    float fraction;
};

// Records every object a shape passes through, without narrowing the sweep to the first.
struct SweepAll final : btCollisionWorld::ConvexResultCallback {
    SweepAll(const BodyEntry* self, int mask, std::vector<Hit>& hits)
        : self(self), mask(mask), hits(hits) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & mask) &&
               !Simulation::belongsTo(static_cast<btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        hits.push_back({r.m_hitCollisionObject,
                        r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                        r.m_hitFraction});
        return m_closestHitFraction;
    }
    const BodyEntry* self;
    int mask;
    std::vector<Hit>& hits;
};

// Records everything a shape already overlaps at a pose.
struct ContactAll final : btCollisionWorld::ContactResultCallback {
    ContactAll(const BodyEntry* self, int mask, const btCollisionObject* probe,
               std::vector<Hit>& hits)
        : self(self), mask(mask), probe(probe), hits(hits) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & mask) &&
               !Simulation::belongsTo(static_cast<btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        if (cp.getDistance() > 0.f) return 0.f;
        const bool probeFirst = w0->getCollisionObject() == probe;
        hits.push_back({probeFirst ? w1->getCollisionObject() : w0->getCollisionObject(),
                        probeFirst ? i1 : i0, 0.f});
        return 0.f;
    }
    const BodyEntry* self;
    int mask;
    const btCollisionObject* probe;
    std::vector<Hit>& hits;
};

// Bullet puts a body to sleep after 2 s below 0.8 units a second; one that has all but stopped
// sleeps sooner, with everything it touches: a spent shell lands where the last ones lie, and
// each one woke the pile for another 2 s.
constexpr float kStillSpeed = 0.05f;
constexpr float kStillSpin = 0.1f;  // radians a second
constexpr float kStillTime = 0.5f;

// A pair that was inside stays inside while this near: a body resting on the very edge of a
// trigger does not enter it again and again.
constexpr float kStillInside = 0.01f;
// A distance worked out directly decides a pair only this far from where the answer changes;
// nearer, Bullet's own narrow phase does, as it does for every other pair.
constexpr float kSure = 1e-3f;

void forgetContacts(btBroadphasePair& pair, btManifoldArray& manifolds) {
    if (!pair.m_algorithm) return;
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int m = 0; m < manifolds.size(); ++m) manifolds[m]->clearManifold();
}

bool destroyingUp(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->isDestroying()) return true;
    return false;
}

}  // namespace

ColliderEntry* Simulation::colliderFor(const btCollisionObject* object, int index) const {
    auto* owner = static_cast<Owner*>(object->getUserPointer());
    if (!owner) return nullptr;
    if (!owner->isBody) return static_cast<ColliderEntry*>(owner);
    const auto& children = static_cast<BodyEntry*>(owner)->children;
    if (children.empty()) return nullptr;
    if (index < 0 || std::size_t(index) >= children.size()) return children.front();
    return children[std::size_t(index)];
}

bool Simulation::belongsTo(const btCollisionObject* object, const BodyEntry* self) {
    auto* owner = static_cast<const Owner*>(object->getUserPointer());
    if (!owner || !self) return false;
    if (owner->isBody) return owner == self;
    return static_cast<const ColliderEntry*>(owner)->body == self;
}

bool Simulation::applyForces(float dt) {
    awakeAtStart_.clear();
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        if (!b.inWorld || !b.rigidbody) continue;
        Rigidbody& rb = *b.rigidbody;
        if (b.kinematic) {
            rb.force_ = Vec3(0.f);
            continue;
        }
        if (rb.force_ != Vec3(0.f)) {
            b.body->activate(true);
            b.body->applyCentralForce(toBt(rb.force_));
            rb.force_ = Vec3(0.f);
        }
        if (!b.body->isActive()) continue;
        awakeAtStart_.push_back(&b);
        if (rb.drag_ > 0.f)
            b.body->setLinearVelocity(b.body->getLinearVelocity() / (1.f + rb.drag_ * dt));
        if (rb.angularDrag_ > 0.f)
            b.body->setAngularVelocity(b.body->getAngularVelocity() / (1.f + rb.angularDrag_ * dt));
    }
    return !awakeAtStart_.empty();
}

void Simulation::writeBack() {
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        if (!b.inWorld || b.kinematic || !b.body->isActive()) continue;
        btTransform pose = b.body->getWorldTransform();
        if (!isFinite(pose) || !isFinite(b.body->getLinearVelocity()) ||
            !isFinite(b.body->getAngularVelocity())) {
            b.body->setCenterOfMassTransform(b.start);
            b.body->setLinearVelocity(btVector3(0.f, 0.f, 0.f));
            b.body->setAngularVelocity(btVector3(0.f, 0.f, 0.f));
            pose = b.start;
            b.rigidbody->reportOnce(
                "the simulation gave it a pose that is not finite; it was put back");
        }
        Transform& t = b.transform();
        const btTransform object = pose * b.centre.inverse();
        t.setPosition(toVec(object.getOrigin()));
        t.setRotation(toQuat(object.getRotation()));
        b.watch.capture(t);
        // Its bounds for the trigger scan and the queries: the step's own were taken before it
        // moved.
        world_->updateSingleAabb(b.body.get());
        for (ColliderEntry* e : b.triggers) {
            if (!e->object) continue;
            e->object->setWorldTransform(pose * e->local);
            world_->updateSingleAabb(e->object.get());
            moved(*e);
        }
        if (!(pose == b.start)) moved(b);
    }
    // A body that fell asleep in this step may still have moved in it; one asleep when the step
    // began and still asleep did not.
    for (BodyEntry* b : awakeAtStart_)
        if (!b->body->isActive() && !(b->body->getWorldTransform() == b->start)) moved(*b);
}

void Simulation::sleepStillBodies(float dt) {
    // Bullet's islands (bodies that touch or are joined, found in the step just taken) with
    // whether every body in them has stopped; there are few.
    stillIslands_.clear();
    const auto islandOf = [this](const BodyEntry& b) {
        const int island = b.body->getIslandTag();
        return std::find_if(stillIslands_.begin(), stillIslands_.end(),
                            [island](const auto& e) { return e.first == island; });
    };
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        if (!b.inWorld || b.kinematic || !b.body->isActive()) {
            b.stillFor = 0.f;
            continue;
        }
        const bool still = b.body->getLinearVelocity().length2() < kStillSpeed * kStillSpeed &&
                           b.body->getAngularVelocity().length2() < kStillSpin * kStillSpin;
        b.stillFor = still ? b.stillFor + dt : 0.f;
        auto at = islandOf(b);
        if (at == stillIslands_.end())
            at = stillIslands_.insert(at, {b.body->getIslandTag(), true});
        at->second = at->second && b.stillFor >= kStillTime;
    }
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        if (b.stillFor < kStillTime || !islandOf(b)->second) continue;
        b.rigidbody->sleep();
        b.stillFor = 0.f;
    }
}

void Simulation::scanTriggerPairs() {
    touching_.clear();
    scanning_.clear();
    scanningTouches_.clear();
    const std::uint64_t scan = ++scans_;
    btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    const btDispatcherInfo& info = world_->getDispatchInfo();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (a->hasContactResponse() && b->hasContactResponse()) continue;
        const auto* oa = static_cast<const Owner*>(a->getUserPointer());
        const auto* ob = static_cast<const Owner*>(b->getUserPointer());
        if (!oa || !ob) continue;
        const std::uint64_t proxies = pairKey(std::uint32_t(pair.m_pProxy0->m_uniqueId),
                                              std::uint32_t(pair.m_pProxy1->m_uniqueId));
        if (oa->movedAt < scan && ob->movedAt < scan && keepScannedPair(proxies)) continue;
        const std::uint32_t first = std::uint32_t(scanningTouches_.size());
        scanning_.push_back({proxies, first, 0});
        // Bounds apart by more than the contact margins Bullet adds to them: not touching.
        // Contact points kept from an earlier pose must not come back in a later narrow phase.
        if (!TestAabbAgainstAabb2(pair.m_pProxy0->m_aabbMin, pair.m_pProxy0->m_aabbMax,
                                  pair.m_pProxy1->m_aabbMin, pair.m_pProxy1->m_aabbMax)) {
            forgetContacts(pair, manifolds_);
            continue;
        }
        if (settleByDistance(pair, *a, *b)) continue;
        narrowPhaseTouches(pair, *a, *b, info);
        scanning_.back().count = std::uint32_t(scanningTouches_.size()) - first;
    }
    touching_.insert(touching_.end(), scanningTouches_.begin(), scanningTouches_.end());
    std::sort(scanning_.begin(), scanning_.end(),
              [](const ScannedPair& x, const ScannedPair& y) { return x.proxies < y.proxies; });
    scanned_.swap(scanning_);
    scannedTouches_.swap(scanningTouches_);
}

bool Simulation::keepScannedPair(std::uint64_t proxies) {
    const auto it =
        std::lower_bound(scanned_.begin(), scanned_.end(), proxies,
                         [](const ScannedPair& p, std::uint64_t key) { return p.proxies < key; });
    if (it == scanned_.end() || it->proxies != proxies) return false;
    const std::uint32_t first = std::uint32_t(scanningTouches_.size());
    const auto from = scannedTouches_.begin() + it->first;
    scanningTouches_.insert(scanningTouches_.end(), from, from + it->count);
    scanning_.push_back({proxies, first, it->count});
    return true;
}

// A walker's trigger on the ground: plainly inside or plainly apart needs no narrow phase.
// Only a pair that was inside needs no depth; a new one may be an entry and gets its depth from
// the narrow phase.
bool Simulation::settleByDistance(btBroadphasePair& pair, const btCollisionObject& a,
                                  const btCollisionObject& b) {
    const auto distance = roundedToBoxDistance(a, b);
    if (!distance) return false;
    ColliderEntry* ea = colliderFor(&a, -1);
    ColliderEntry* eb = colliderFor(&b, -1);
    if (!ea || !eb || ea == eb) return true;
    const std::uint64_t key = pairKey(ea->id, eb->id);
    const bool inside = std::binary_search(overlapping_.begin(), overlapping_.end(), key);
    // Outside this, a touch changes nothing: not inside before, and not overlapping.
    const float near = inside ? kStillInside : 0.f;
    if (*distance > near + kSure) {
        forgetContacts(pair, manifolds_);
        return true;
    }
    if (inside && *distance < near - kSure) {
        forgetContacts(pair, manifolds_);
        scanningTouches_.push_back({key, -*distance});
        scanning_.back().count = 1;
        return true;
    }
    return false;
}

void Simulation::narrowPhaseTouches(btBroadphasePair& pair, const btCollisionObject& a,
                                    const btCollisionObject& b, const btDispatcherInfo& info) {
    // No activity test: a sleeping body resting in a trigger is still inside it.
    btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
    if (!pair.m_algorithm)
        pair.m_algorithm =
            dispatcher_->findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&wa, &wb);
    pair.m_algorithm->processCollision(&wa, &wb, info, &result);
    manifolds_.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds_);
    for (int m = 0; m < manifolds_.size(); ++m) {
        const btPersistentManifold* manifold = manifolds_[m];
        const bool aFirst = manifold->getBody0() == &a;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& pt = manifold->getContactPoint(p);
            if (pt.getDistance() > kStillInside) continue;
            ColliderEntry* ea = colliderFor(&a, aFirst ? pt.m_index0 : pt.m_index1);
            ColliderEntry* eb = colliderFor(&b, aFirst ? pt.m_index1 : pt.m_index0);
            if (!ea || !eb || ea == eb) continue;
            scanningTouches_.push_back({pairKey(ea->id, eb->id), -pt.getDistance()});
        }
    }
}

void Simulation::sweepCollider(BodyEntry& b, ColliderEntry& e, const btTransform& from,
                               const btTransform& to, bool probeStart) {
    if (e.excluded || !e.btShape) return;
    const int mask = e.trigger ? kAnyGroup : kStaticTrigger | kBodyTrigger;
    std::vector<Hit> hits;
    SweepAll sweep(&b, mask, hits);
    world_->convexSweepTest(e.btShape.get(), from, to, sweep, 0.f);
    if (probeStart) {
        // A sweep does not report what the shape already overlaps where it starts.
        btCollisionObject probe;
        probe.setCollisionShape(e.btShape.get());
        probe.setWorldTransform(from);
        ContactAll contacts(&b, mask, &probe, hits);
        world_->contactTest(&probe, contacts);
    }
    for (const Hit& h : hits) {
        ColliderEntry* other = colliderFor(h.object, h.index);
        if (!other || other == &e || (!e.trigger && !other->trigger)) continue;
        swept_.push_back({pairKey(e.id, other->id), h.fraction});
    }
}

void Simulation::sweepMovedBodies() {
    swept_.clear();
    for (auto& up : bodies_) {
        BodyEntry& b = *up;
        if (!b.inWorld || b.ragdoll) continue;
        const btTransform& end = b.body->getWorldTransform();
        const float moved = (end.getOrigin() - b.start.getOrigin()).length();
        // Shorter moves than half the shape's width leave an overlap at one end or the other.
        const bool probe = b.fresh || triggersAdded_;
        for (ColliderEntry* e : b.children)
            if (moved > 0.5f * e->shape.minWidth())
                sweepCollider(b, *e, b.start * e->local, end * e->local, probe);
        for (ColliderEntry* e : b.triggers)
            if (e->object && moved > 0.5f * e->shape.minWidth())
                sweepCollider(b, *e, b.start * e->local, end * e->local, probe);
    }
}

float Simulation::estimateFraction(std::uint64_t key, float depth) const {
    // Time of the entry of a pair that the step found inside already: how far back along the
    // faster side's move the overlap began.
    float moved = 0.f;
    for (std::uint32_t id : {std::uint32_t(key >> 32), std::uint32_t(key)}) {
        auto it = byId_.find(id);
        if (it == byId_.end() || !it->second->body || !it->second->body->inWorld) continue;
        const BodyEntry& b = *it->second->body;
        if (b.fresh) return 0.f;
        moved = std::max(moved,
                         (b.body->getWorldTransform().getOrigin() - b.start.getOrigin()).length());
    }
    if (moved < 1e-6f) return 1.f;
    return std::clamp(1.f - depth / moved, 0.f, 1.f);
}

bool Simulation::takesPart(const Collider& c) const {
    return c.enabled() && c.gameObject().activeInHierarchy() && !c.isDestroying() &&
           !destroyingUp(c.gameObject());
}

void Simulation::dispatchEntries() {
    // Callbacks may create, move or remove colliders and query the world: hold ids, not entries.
    std::vector<Entry> entries;
    entries.swap(entries_);
    for (const Entry& entry : entries) {
        auto ia = byId_.find(std::uint32_t(entry.key >> 32));
        auto ib = byId_.find(std::uint32_t(entry.key));
        if (ia == byId_.end() || ib == byId_.end()) continue;
        Collider* a = ia->second->collider;
        Collider* b = ib->second->collider;
        if (!ia->second->trigger && ib->second->trigger)
            std::swap(a, b);  // the trigger hears first
        if (!takesPart(*a) || !takesPart(*b)) continue;
        runtime_.sendTriggerEnter(a->gameObject(), *b);
        if (takesPart(*b)) runtime_.sendTriggerEnter(b->gameObject(), *a);
    }
}

void Simulation::collectEntries() {
    const auto byKey = [](const Touch& x, const Touch& y) { return x.key < y.key; };
    const auto sameKey = [](const Touch& x, const Touch& y) { return x.key == y.key; };
    std::sort(touching_.begin(), touching_.end(), [](const Touch& x, const Touch& y) {
        return x.key != y.key ? x.key < y.key : x.value > y.value;  // deepest first
    });
    touching_.erase(std::unique(touching_.begin(), touching_.end(), sameKey), touching_.end());
    std::sort(swept_.begin(), swept_.end(), [](const Touch& x, const Touch& y) {
        return x.key != y.key ? x.key < y.key : x.value < y.value;  // earliest first
    });
    swept_.erase(std::unique(swept_.begin(), swept_.end(), sameKey), swept_.end());
    const auto wasInside = [&](std::uint64_t key) {
        return std::binary_search(overlapping_.begin(), overlapping_.end(), key);
    };
    entries_.clear();
    for (const Touch& s : swept_)
        if (!wasInside(s.key)) entries_.push_back({s.value, s.key});
    for (const Touch& t : touching_)
        if (t.value >= 0.f && !wasInside(t.key) &&
            !std::binary_search(swept_.begin(), swept_.end(), t, byKey))
            entries_.push_back({estimateFraction(t.key, t.value), t.key});
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.key < y.key;
    });
    std::vector<std::uint64_t> inside;
    for (const Touch& t : touching_)
        if (t.value >= 0.f || wasInside(t.key)) inside.push_back(t.key);
    overlapping_.swap(inside);
}

void Simulation::step(float dt) {
    // Bullet's step takes the bounds of everything awake, the bodies moved by hand among them.
    stepping_ = true;
    sync();
    stepping_ = false;
    world_->step(dt, applyForces(dt));
    // Moving a bound already paired it with what it now overlaps: no second broadphase pass.
    writeBack();
    sleepStillBodies(dt);
    scanTriggerPairs();
    sweepMovedBodies();

    collectEntries();
    for (auto& b : bodies_) {
        if (b->inWorld) b->start = b->body->getWorldTransform();
        b->fresh = false;
        b->sweepNext = false;
    }
    triggersAdded_ = false;
    dispatchEntries();
}

}  // namespace engine::detail
