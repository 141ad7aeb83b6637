#include "engine/physics/detail/DynamicsWorld.h"

namespace engine::detail {

void DynamicsWorld::step(btScalar dt, bool anyAwake) {
    if (anyAwake) {
        stepSimulation(dt, 0);
        return;
    }
    // With nothing awake, Bullet's step would do only this, then find contacts for no pair,
    // islands of sleeping bodies and a solver with nothing to solve.
    BT_PROFILE("stepWithNothingAwake");
    updateAabbs();
    computeOverlappingPairs();
    if (kinematicNearDynamic()) {
        pairsUpToDate_ = true;
        stepSimulation(dt, 0);
        return;
    }
    saveKinematicState(dt);
}

void DynamicsWorld::predictUnconstraintMotion(btScalar dt) {
    // Bullet predicts every body, asleep or not; the step that wakes one predicts it again when
    // it integrates.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
        body->applyDamping(dt);
        body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
}

void DynamicsWorld::createPredictiveContacts(btScalar dt) {
    // Bullet predicts every body once more to see whether it moves far enough to be swept: the
    // motion predicted just before answers that.
    releasePredictiveContacts();
    swept_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        body->setHitFraction(1.f);
        if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
        const btScalar motion = (body->getInterpolationWorldTransform().getOrigin() -
                                 body->getWorldTransform().getOrigin())
                                    .length2();
        if (body->getCcdSquareMotionThreshold() != 0.f &&
            body->getCcdSquareMotionThreshold() < motion)
            swept_.push_back(body);
    }
    if (swept_.size() > 0) createPredictiveContactsInternal(&swept_[0], swept_.size(), dt);
}

void DynamicsWorld::performDiscreteCollisionDetection() {
    if (!pairsUpToDate_) {
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        return;
    }
    pairsUpToDate_ = false;
    getDispatcher()->dispatchAllCollisionPairs(m_broadphasePairCache->getOverlappingPairCache(),
                                               getDispatchInfo(), m_dispatcher1);
}

bool DynamicsWorld::kinematicNearDynamic() const {
    const btBroadphasePairArray& pairs =
        m_broadphasePairCache->getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        const auto* a = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!a->hasContactResponse() || !b->hasContactResponse()) continue;
        const bool aMoves = !a->isStaticOrKinematicObject();
        const bool bMoves = !b->isStaticOrKinematicObject();
        if ((aMoves && b->isKinematicObject()) || (bMoves && a->isKinematicObject())) return true;
    }
    return false;
}

}  // namespace engine::detail
