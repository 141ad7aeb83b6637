#pragma once
#include <btBulletDynamicsCommon.h>

namespace engine::detail {

/// Bullet's world with the work of a step kept to what can change: bodies asleep are not
/// predicted, only bodies fast enough for a sweep are predicted again for one, and a step in which
/// no body the simulation moves is awake only brings what the game moved up to date (bounds, pairs,
/// kinematic velocities) unless a kinematic body comes near a sleeping one, which the whole step
/// may wake.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    /// One step of `dt` seconds. `anyAwake`: some dynamic body is awake.
    void step(btScalar dt, bool anyAwake);

  protected:
    void predictUnconstraintMotion(btScalar dt) override;
    void createPredictiveContacts(btScalar dt) override;
    void performDiscreteCollisionDetection() override;

  private:
    /// True when a kinematic body's bounds overlap those of a body the simulation moves.
    bool kinematicNearDynamic() const;

    bool pairsUpToDate_ = false;                // this step's bounds and pairs are found already
    btAlignedObjectArray<btRigidBody*> swept_;  // the bodies fast enough to sweep this step
};

}  // namespace engine::detail
