#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Bounds.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class Rigidbody;
template <class T>
class Schema;

namespace detail {
class Simulation;
struct ColliderEntry;
}  // namespace detail

/// A solid or trigger volume on an object. Without a Rigidbody on its object or an ancestor it
/// is static and follows its transform; otherwise it moves with that body.
class Collider : public Component {
  public:
    ~Collider() override;

    /// Centre of the shape in the object's local space.
    Vec3 center() const { return center_; }
    /// Moves the shape's centre; the simulation follows at its next sync.
    void setCenter(Vec3 c);
    /// A trigger reports what enters it and stops nothing (a character mover never is one).
    bool isTrigger() const { return isTrigger_; }
    /// Makes the collider a trigger or a solid.
    void setTrigger(bool trigger);

    /// The shape in world space, from the current transform.
    virtual WorldShape worldShape() const = 0;
    /// What is wrong with the authored size ("" when nothing is); such a collider stays out of
    /// the simulation and of every query.
    virtual std::string sizeProblem() const = 0;

    /// World-space bounding box of the shape (the exact shape, no margin).
    Bounds bounds() const { return boundsOf(worldShape()); }
    /// The point of the shape nearest to `point`; `point` itself when inside.
    Vec3 closestPoint(Vec3 point) const { return engine::closestPoint(worldShape(), point); }
    /// The nearest enabled Rigidbody on this object or an ancestor; null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// True for a character mover, which moves itself and is never static.
    virtual bool isCharacterMover() const { return false; }

    /// Joins the simulation.
    void onEnable() override;
    /// Leaves the simulation: no more contacts, entries or query results.
    void onDisable() override;

  protected:
    /// Declares the fields every collider shares.
    template <class T>
    static void describeBase(Schema<T>& s);
    /// Tells the simulation that the shape changed.
    void changed();
    /// The simulation this collider is part of while enabled and active; null otherwise.
    detail::Simulation* simulation() const { return sim_; }

    Vec3 center_{0.f};
    bool isTrigger_ = false;

  private:
    friend class detail::Simulation;
    detail::Simulation* sim_ = nullptr;
    detail::ColliderEntry* entry_ = nullptr;
    std::uint64_t order_ = 0;            // creation order for query results, given on first entry
    std::vector<std::string> reported_;  // what was logged about this collider
};

}  // namespace engine
