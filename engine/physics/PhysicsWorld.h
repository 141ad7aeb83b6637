#pragma once
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Service.h"
#include "engine/math/Math.h"
#include "engine/physics/Layers.h"

namespace engine {

class Collider;
class Runtime;

namespace detail {
class Simulation;
}

/// The nearest hit of a ray.
struct RaycastHit {
    Vec3 point{0.f};
    Vec3 normal{0.f};
    float distance = 0.f;
    Collider* collider = nullptr;  // lives at least until the end of the frame
};

/// Whether a query reports trigger colliders.
enum class QueryTriggers { Collide, Ignore };

/// The physics service: steps the simulation once per fixed step (after every fixedUpdate),
/// then tells both sides of every trigger entry, and answers the queries. Queries see every
/// collider as its transform stands now, including ones created this frame.
class PhysicsWorld final : public Service {
  public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;

    void fixedStep(float dt) override;

    Vec3 gravity() const;
    void setGravity(Vec3 gravity);

    /// Every collider, triggers included unless asked otherwise, whose shape overlaps the
    /// sphere, on a layer in `mask`; in creation order of the colliders.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    /// The nearest collider the ray enters within `maxDistance`. Colliders that hold the
    /// origin are not hit; `direction` need not be of unit length.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      LayerMask mask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);

    /// Bodies and colliders taking part in the simulation now (after the last sync).
    std::size_t bodiesInWorld() const;
    std::size_t collidersInWorld() const;

    /// The Bullet side, for the physics components; made when first asked for (a run that
    /// simulates nothing never sets Bullet up).
    detail::Simulation& simulation() const;

  private:
    Runtime& runtime_;
    mutable std::unique_ptr<detail::Simulation> sim_;
};

/// The physics world of the current runtime; throws when there is none.
PhysicsWorld& physics();

}  // namespace engine
