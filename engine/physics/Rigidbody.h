#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

template <class T>
class Schema;

namespace detail {
class Simulation;
struct BodyEntry;
}  // namespace detail

/// How a force given to a body is applied.
enum class ForceMode {
    Force,           ///< newtons, spread over the next fixed step
    Acceleration,    ///< like Force but ignoring mass
    Impulse,         ///< newton-seconds, applied at once
    VelocityChange,  ///< an instant change of velocity, ignoring mass
};

/// Makes its object (and the colliders on it and below it) a body moved by the simulation,
/// or a kinematic body that the game moves and that pushes others. Removing the component
/// leaves the object where it is, no longer moving.
class Rigidbody final : public Component {
  public:
    /// Fields for content: mass, drag, angularDrag, useGravity, isKinematic.
    static void describe(Schema<Rigidbody>& s);
    ~Rigidbody() override;

    /// Mass; must be greater than 0.
    float mass() const { return mass_; }
    void setMass(float mass);
    /// Linear drag per second: the velocity shrinks by 1 / (1 + drag * dt) each step.
    float drag() const { return drag_; }
    void setDrag(float drag);
    /// Angular drag per second, applied like drag.
    float angularDrag() const { return angularDrag_; }
    /// Whether the world's gravity pulls the body; may change at any time.
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// A kinematic body follows its transform (and movePosition) and is pushed by nothing.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);

    /// Linear velocity in world units per second.
    Vec3 velocity() const;
    /// Sets the linear velocity and wakes the body.
    void setVelocity(Vec3 v);
    /// Sets the angular velocity and wakes the body.
    void setAngularVelocity(Vec3 w);

    /// Pushes the body through its centre; ignored by kinematic bodies.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Pushes the body away from `centre` with `force` × (1 − distance / radius), the distance
    /// measured to the nearest point of its colliders; nothing beyond `radius` (a radius of 0
    /// or less reaches everywhere at full strength). The push comes from `upwardsModifier`
    /// below the centre, which lifts what it throws.
    void addExplosionForce(float force, Vec3 centre, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    /// Puts the object at `position` now; the body travels there during the next fixed step,
    /// so triggers on the way are entered.
    void movePosition(Vec3 position);
    /// Turns the object to `rotation` now, the body following during the next fixed step.
    void moveRotation(Quat rotation);

    /// True while the simulation has put the body to sleep.
    bool isSleeping() const;
    /// Stops the body and puts it to sleep now; it wakes when something moving touches it, or
    /// when it is moved or pushed. Kinematic bodies are left as they are.
    void sleep();
    /// What is wrong with the authored values ("" when nothing is); such a body and its
    /// colliders stay out of the simulation.
    std::string problem() const;

    /// Joins the simulation with the colliders on its object and below it.
    void onEnable() override;
    /// Leaves the simulation; its colliders become static where they are.
    void onDisable() override;

  private:
    friend class detail::Simulation;
    void changed();
    /// Logs `what` the first time it goes wrong with this body ("" logs nothing).
    void reportOnce(const std::string& what);

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;

    // Kept here while the body is outside the simulation, and forces until the next step.
    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};
    Vec3 force_{0.f};

    detail::Simulation* sim_ = nullptr;
    detail::BodyEntry* entry_ = nullptr;
    std::vector<std::string> reported_;
};

}  // namespace engine
