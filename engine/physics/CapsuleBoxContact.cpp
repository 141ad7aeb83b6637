/*
 * Finds the contacts between a capsule and a box by treating the capsule as a segment with a
 * radius, measured in the box's own space. processCollision first discards distant pairs with a
 * cheap bound, then finds where the segment is nearest to the box and adds contacts at its ends
 * and, where needed, between them. If the segment itself touches the box, Bullet's general convex
 * test takes over. The contact manifold is obtained on construction, reused by each call and
 * released on destruction.
 */
#include "engine/physics/detail/CapsuleBoxContact.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <btBulletCollisionCommon.h>

#include "engine/physics/detail/ShapeDistance.h"

namespace engine::detail {

namespace {

// Nearer than this, the segment touches the box: its contact normal is not defined by the
// nearest points.
constexpr float kTouching = 1e-4f;
// Nearer than both ends by less than this, the segment lies along what it touches, which its
// ends hold.
constexpr float kNearerInside = 1e-3f;

struct Sides {
    const btCollisionObjectWrapper* capsule;
    const btCollisionObjectWrapper* box;
};

// Gives the point of the box nearest to p, in box space: with extents of 1, (3, 0.5, -2) becomes
// (1, 0.5, -1). A point inside comes back unchanged, so its distance is 0.
btVector3 clampToBox(const btVector3& p, const btVector3& extent) {
    btVector3 q = p;
    q.setMin(extent);
    q.setMax(-extent);
    return q;
}

// Bullet may pass the pair in either order; swapped means the box came first. The rest of the code
// relies on this to tell the shapes apart before casting them.
Sides sidesOf(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, bool swapped) {
    return swapped ? Sides{b, a} : Sides{a, b};
}

// Bullet's general convex test, as its convex pair algorithm runs it.
void generalTest(const Sides& s, const btPersistentManifold& manifold, const btDispatcherInfo& info,
                 btManifoldResult& out) {
    const auto* capsule = static_cast<const btConvexShape*>(s.capsule->getCollisionShape());
    const auto* box = static_cast<const btConvexShape*>(s.box->getCollisionShape());
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(capsule, box, &simplex, &depth);
    btGjkPairDetector::ClosestPointInput input;
    // Beyond this distance the detector reports nothing. It compares squared distances, hence the
    // square below.
    const float reach = capsule->getMargin() + box->getMargin() +
                        manifold.getContactBreakingThreshold() +
                        out.m_closestPointDistanceThreshold;
    input.m_maximumDistanceSquared = reach * reach;
    input.m_transformA = s.capsule->getWorldTransform();
    input.m_transformB = s.box->getWorldTransform();
    gjk.getClosestPoints(input, out, info.m_debugDraw);
}

}  // namespace

CapsuleBoxContact::CapsuleBoxContact(const btCollisionAlgorithmConstructionInfo& info,
                                     const btCollisionObjectWrapper* a,
                                     const btCollisionObjectWrapper* b, bool swapped)
    : btActivatingCollisionAlgorithm(info, a, b), swapped_(swapped) {
    const Sides s = sidesOf(a, b, swapped);
    // A pair that is not meant to collide gets no manifold, and the other methods then do nothing.
    if (m_dispatcher->needsCollision(s.capsule->getCollisionObject(), s.box->getCollisionObject()))
        manifold_ = m_dispatcher->getNewManifold(s.capsule->getCollisionObject(),
                                                 s.box->getCollisionObject());
}

CapsuleBoxContact::~CapsuleBoxContact() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void CapsuleBoxContact::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_) manifolds.push_back(manifold_);
}

void CapsuleBoxContact::processCollision(const btCollisionObjectWrapper* a,
                                         const btCollisionObjectWrapper* b,
                                         const btDispatcherInfo& info, btManifoldResult* out) {
    if (!manifold_) return;
    out->setPersistentManifold(manifold_);
    const Sides s = sidesOf(a, b, swapped_);
    const auto* capsule = static_cast<const btCapsuleShape*>(s.capsule->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(s.box->getCollisionShape());
    const btTransform& boxPose = s.box->getWorldTransform();
    const btTransform& capsulePose = s.capsule->getWorldTransform();

    btVector3 half(0.f, 0.f, 0.f);
    // Only the axis the capsule stands along is set. The half height leaves out the round caps, so
    // this is the inner segment's half length.
    half[capsule->getUpAxis()] = capsule->getHalfHeight();
    // In box space the box is aligned with the axes and centred on the origin, which is what
    // clampToBox expects.
    const btVector3 from = boxPose.invXform(capsulePose * -half);
    const btVector3 to = boxPose.invXform(capsulePose * half);
    const btVector3 extent = box->getHalfExtentsWithMargin();
    const float radius = capsule->getRadius();
    const float reach = manifold_->getContactBreakingThreshold();

    const btVector3 along = to - from;
    // Most pairs Bullet hands over are near in bounds only: no point of the segment comes nearer
    // than its middle does, less half its length.
    const btVector3 middle = from + along * 0.5f;
    // With the middle 5 from the box and a segment 4 long, no point can be nearer than 5 - 2 = 3.
    // A radius of 0.5 then leaves a gap of at least 2.5, and the exact search is skipped if that
    // is not under reach.
    const float nearestBound =
        (middle - clampToBox(middle, extent)).length() - 0.5f * along.length();
    if (nearestBound - radius < reach) {
        const SegmentNearest nearest = segmentNearestBox(from, along, extent);
        if (nearest.distance < kTouching) {
            generalTest(s, *manifold_, info, *out);
        } else if (nearest.distance - radius < reach) {
            // Adds a contact for a sphere of the capsule's radius at this centre if it is within
            // reach, and returns the centre's distance either way, since the comparison below
            // needs it.
            auto hold = [&](const btVector3& centre) {
                const btVector3 onBox = clampToBox(centre, extent);
                const float gap = (centre - onBox).length();
                if (gap - radius >= reach) return gap;
                // The normal points from the box to the capsule, and the division is sound because
                // the touching case was taken above. Depth is negative on overlap: a gap of 0.4
                // with radius 0.5 gives -0.1.
                out->addContactPoint(boxPose.getBasis() * ((centre - onBox) / gap), boxPose * onBox,
                                     gap - radius);
                return gap;
            };
            const float nearEnd = std::min(hold(from), hold(to));
            // Between the ends only where the segment comes nearer than at both: where it passes
            // over an edge, or lies along a face narrower than itself (then at both sides of it).
            if (nearest.distance < nearEnd - kNearerInside) {
                // Parameters 0 and 1 are the two ends, which are already held, so only points
                // strictly between them are added.
                if (nearest.t > 0.f && nearest.t < 1.f) hold(from + along * nearest.t);
                if (nearest.until > nearest.t && nearest.until < 1.f)
                    hold(from + along * nearest.until);
            }
        }
    }
    // Runs even when the pair was found too far apart, so that contacts kept from earlier steps
    // are dropped once the shapes have separated.
    if (manifold_->getNumContacts()) out->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxContact::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
    const btCollisionObjectWrapper* b) {
    // The memory comes from the dispatcher, which also takes it back, so the object is built in
    // place and must not be deleted.
    void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxContact));
    return new (memory) CapsuleBoxContact(info, a, b, m_swapped);
}

}  // namespace engine::detail
