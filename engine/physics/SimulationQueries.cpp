// Queries of the world and the character mover's sweep-and-slide.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Simulation.h"

namespace engine::detail {

namespace {

constexpr float kFarthest = 1e5f;  // rays are cut here so that the broadphase sees an end

struct CollectAabb final : btBroadphaseAabbCallback {
    explicit CollectAabb(std::vector<const btCollisionObject*>& out) : out(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

struct CollectRay final : btBroadphaseRayCallback {
    CollectRay(const btVector3& from, const btVector3& to,
               std::vector<const btCollisionObject*>& out)
        : out(out) {
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.f ? btScalar(BT_LARGE_FLOAT) : 1.f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.f;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& out;
};

// The first static or kinematic solid a shape meets on its way.
struct SweepClosest final : btCollisionWorld::ConvexResultCallback {
    explicit SweepClosest(const BodyEntry* self) : self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & (kStaticSolid | kKinematicSolid)) &&
               !Simulation::belongsTo(static_cast<btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = r.m_hitNormalLocal;
        hit = true;
        return r.m_hitFraction;
    }
    const BodyEntry* self;
    btVector3 normal{0.f, 0.f, 0.f};
    bool hit = false;
};

// How far a shape must be pushed to stand clear of the static and kinematic solids it overlaps.
struct Penetration final : btCollisionWorld::ContactResultCallback {
    Penetration(const BodyEntry* self, const btCollisionObject* probe) : self(self), probe(probe) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & (kStaticSolid | kKinematicSolid)) &&
               !Simulation::belongsTo(static_cast<btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= deepest) return 0.f;
        deepest = depth;
        // The normal points from the second object to the first.
        push = (w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) *
               depth;
        return 0.f;
    }
    const BodyEntry* self;
    const btCollisionObject* probe;
    float deepest = 1e-4f;
    btVector3 push{0.f, 0.f, 0.f};
};

// The colliders behind the broadphase's `objects` that a query with `mask` and `triggers` may
// report, each once: a body's proxy stands for all of its solid colliders.
template <class F>
void forEachCandidate(const std::vector<const btCollisionObject*>& objects, LayerMask mask,
                      QueryTriggers triggers, F&& visit) {
    const auto consider = [&](const ColliderEntry* e) {
        if (e->excluded || !e->btShape) return;
        if (e->trigger && triggers == QueryTriggers::Ignore) return;
        Collider& c = *e->collider;
        if (inLayerMask(c.gameObject().layer(), mask)) visit(c);
    };
    for (const btCollisionObject* o : objects) {
        auto* owner = static_cast<const Owner*>(o->getUserPointer());
        if (!owner) continue;
        if (owner->isBody)
            for (const ColliderEntry* e : static_cast<const BodyEntry*>(owner)->children)
                consider(e);
        else
            consider(static_cast<const ColliderEntry*>(owner));
    }
}

// What one move of a character's shape needs: the world, the shape, and the rules of its
// surfaces.
struct CharacterSweep {
    btCollisionWorld& world;
    const btConvexShape* shape;
    const BodyEntry* self;
    float skin;
    float groundCos;
    std::uint8_t flags = kCollidedNone;

    // Remembers which way a surface of normal `n` faces the character.
    void classify(Vec3 n) {
        if (n.y >= groundCos)
            flags |= kCollidedBelow;
        else if (n.y <= -groundCos)
            flags |= kCollidedAbove;
        else
            flags |= kCollidedSides;
    }

    static btTransform at(Vec3 centre) {
        return btTransform(btQuaternion::getIdentity(), toBt(centre));
    }

    // Moves from `pos` by `remaining`, stopping a skin short of each surface met and sliding
    // what is left along it; at most four surfaces a move.
    Vec3 slide(Vec3 pos, Vec3 remaining) {
        for (int i = 0; i < kSlideSteps; ++i) {
            const float len = glm::length(remaining);
            if (len < 1e-5f) break;
            const Vec3 dir = remaining / len;
            SweepClosest sweep(self);
            world.convexSweepTest(shape, at(pos), at(pos + remaining), sweep, 0.f);
            if (!sweep.hit) return pos + remaining;
            Vec3 n = glm::normalize(toVec(sweep.normal));
            if (glm::dot(n, dir) > 0.f) n = -n;
            classify(n);
            const float travel = std::max(0.f, sweep.m_closestHitFraction * len - skin);
            pos += dir * travel;
            remaining -= dir * travel;
            remaining -= n * std::min(0.f, glm::dot(remaining, n));
        }
        return pos;
    }

    // Pushes `pos` out of the solids it still overlaps (a kinematic body may have moved into it).
    Vec3 depenetrate(Vec3 pos) {
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btConvexShape*>(shape));
        for (int i = 0; i < kSlideSteps; ++i) {
            probe.setWorldTransform(at(pos));
            Penetration pen(self, &probe);
            world.contactTest(&probe, pen);
            if (pen.push.isZero()) break;
            const Vec3 push = toVec(pen.push);
            classify(glm::normalize(push));
            pos += push + glm::normalize(push) * (skin * 0.5f);
        }
        return pos;
    }

    // True when ground lies just under `pos`, also when the move itself touched none.
    bool grounded(Vec3 pos) const {
        if (flags & kCollidedBelow) return true;
        SweepClosest down(self);
        const Vec3 below = pos - kUp * (2.f * skin + kGroundProbe);
        world.convexSweepTest(shape, at(pos), at(below), down, 0.f);
        return down.hit && glm::normalize(toVec(down.normal)).y >= groundCos;
    }

    static constexpr int kSlideSteps = 4;
    static constexpr float kGroundProbe = 0.01f;  // how far below the skin ground still counts
};

}  // namespace

std::vector<Collider*> Simulation::overlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                 QueryTriggers triggers) {
    std::vector<Collider*> found;
    if (!(radius >= 0.f) || !std::isfinite(radius) || !isFinite(centre)) return found;
    sync();
    std::vector<const btCollisionObject*> objects;
    CollectAabb collect(objects);
    broadphase_->aabbTest(toBt(centre - Vec3(radius)), toBt(centre + Vec3(radius)), collect);
    forEachCandidate(objects, mask, triggers, [&](Collider& c) {
        if (glm::distance(c.closestPoint(centre), centre) <= radius) found.push_back(&c);
    });
    std::sort(found.begin(), found.end(),
              [](const Collider* a, const Collider* b) { return a->order_ < b->order_; });
    return found;
}

std::optional<RaycastHit> Simulation::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                              LayerMask mask, QueryTriggers triggers) {
    if (!isFinite(origin) || !isFinite(direction) || !(maxDistance > 0.f)) return std::nullopt;
    const float length = glm::length(direction);
    if (!(length > 1e-12f)) return std::nullopt;
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kFarthest);
    sync();
    std::vector<const btCollisionObject*> objects;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * reach);
    CollectRay collect(from, to, objects);
    broadphase_->rayTest(from, to, collect);
    std::optional<RaycastHit> best;
    forEachCandidate(objects, mask, triggers, [&](Collider& c) {
        const float limit = best ? best->distance : reach;
        const auto hit = intersectRay(c.worldShape(), origin, dir, limit);
        if (!hit) return;
        // Equal distances go to the earlier collider, so the answer does not depend on the tree.
        if (best && hit->distance == best->distance && best->collider->order_ < c.order_) return;
        best = RaycastHit{hit->point, hit->normal, hit->distance, &c};
    });
    return best;
}

std::uint8_t Simulation::moveCharacter(CharacterMover& mover, Vec3 displacement) {
    ColliderEntry* e = mover.entry_;
    if (!e) return kCollidedNone;
    if (!isFinite(displacement)) {
        reportCollider(mover, "move was given a displacement that is not finite; ignored", false);
        return kCollidedNone;
    }
    sync();
    Transform& t = mover.transform();
    BodyEntry* self = e->body;
    const float dt = runtime_.time().deltaTime();
    if (e->excluded || !e->btShape || !self || !self->inWorld) {
        // Left out of the world: nothing to collide with, but the character still goes.
        t.setPosition(t.position() + displacement);
        mover.grounded_ = false;
        mover.velocity_ = dt > 0.f ? displacement / dt : Vec3(0.f);
        return kCollidedNone;
    }
    CharacterSweep sweep{*world_, e->btShape.get(), self, std::max(mover.skinWidth_, 1e-3f),
                         std::cos(glm::radians(std::clamp(mover.slopeLimit_, 0.f, 90.f)))};
    const Vec3 startCentre = e->collider->worldShape().centre;
    const Vec3 pos = sweep.depenetrate(sweep.slide(startCentre, displacement));
    const Vec3 moved = pos - startCentre;
    t.setPosition(t.position() + moved);
    markTravel(*self);
    mover.grounded_ = sweep.grounded(pos);
    mover.velocity_ = dt > 0.f ? moved / dt : Vec3(0.f);
    return sweep.flags;
}

Vec3 Simulation::explosionForce(Rigidbody& rb, float force, Vec3 centre, float radius,
                                float upwards) {
    if (!std::isfinite(force) || !isFinite(centre) || !std::isfinite(radius) ||
        !std::isfinite(upwards)) {
        rb.reportOnce("addExplosionForce was given a value that is not finite; ignored");
        return Vec3(0.f);
    }
    sync();
    const BodyEntry* b = rb.entry_;
    if (!b || !b->inWorld) return Vec3(0.f);
    const Vec3 bodyPos = toVec(b->body->getWorldTransform().getOrigin());
    float distance = std::numeric_limits<float>::infinity();
    for (const auto* list : {&b->children, &b->triggers})
        for (const ColliderEntry* e : *list)
            if (!e->excluded && e->btShape)
                distance =
                    std::min(distance, glm::distance(e->collider->closestPoint(centre), centre));
    if (!std::isfinite(distance)) distance = glm::distance(bodyPos, centre);
    if (radius > 0.f && distance > radius) return Vec3(0.f);
    const float falloff = radius > 0.f ? 1.f - distance / radius : 1.f;
    Vec3 dir = normalizeSafe(bodyPos - (centre - kUp * upwards));
    if (dir == Vec3(0.f)) dir = kUp;
    return dir * (force * falloff);
}

}  // namespace engine::detail
