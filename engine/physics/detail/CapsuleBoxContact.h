#pragma once
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

class btPersistentManifold;

namespace engine::detail {

/// Contacts between a capsule and a box, worked out from the capsule's segment: a point for each
/// end within reach of the box and one where the segment comes nearest between them. A limb
/// lying on the ground gets both its ends held in its first step, where Bullet's general
/// convex test finds one point a step and tips the limb to and fro until four have gathered.
/// When the segment itself enters the box, Bullet's general test (with its penetration depth)
/// answers instead.
class CapsuleBoxContact final : public btActivatingCollisionAlgorithm {
  public:
    CapsuleBoxContact(const btCollisionAlgorithmConstructionInfo& info,
                      const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                      bool swapped);
    ~CapsuleBoxContact() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    /// Makes the algorithm for a pair whose first shape is the capsule (or, `swapped`, the box).
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

  private:
    btPersistentManifold* manifold_ = nullptr;
    bool swapped_;
};

}  // namespace engine::detail
