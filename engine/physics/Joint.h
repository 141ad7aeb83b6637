#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace engine {

class Rigidbody;
template <class T>
class Schema;

namespace detail {
class Simulation;
struct JointEntry;
}  // namespace detail

/// How a joint lets its two bodies turn against each other.
enum class JointKind {
    Hinge,      ///< about `axis` only, between `lowerLimit` and `upperLimit` (a knee, an elbow)
    ConeTwist,  ///< `axis` swings within a cone of `swingLimit` and twists up to `twistLimit`
};

/// The angles of a joint now, in degrees, measured from its rest pose about its axis.
struct JointAngles {
    float twist = 0.f;  ///< about the axis (the hinge angle of a hinge)
    float swing = 0.f;  ///< how far the axis itself has turned away
};

/// Holds the rigid body on its object to `connectedBody` at `anchor`. The two bodies' poses when
/// the joint wakes are its rest: angles and limits are measured from there. Bodies joined by
/// a joint do not collide with each other.
class Joint final : public Component {
  public:
    JointKind kind = JointKind::ConeTwist;
    /// The other body (the parent part); the joint holds nothing while it is unset.
    Ref<Rigidbody> connectedBody;
    /// Where the bodies meet, in this object's space.
    Vec3 anchor{0.f};
    /// The hinge axis or the twist axis, in this object's space.
    Vec3 axis{1.f, 0.f, 0.f};
    /// Hinge limits, degrees.
    float lowerLimit = -45.f;
    float upperLimit = 45.f;
    /// Cone-twist limits, degrees.
    float swingLimit = 45.f;
    float twistLimit = 20.f;

    /// The joint's angles from the two objects' current poses (zero when a body is missing).
    JointAngles angles() const;
    /// True when the angles lie within the limits, each widened by `slack` degrees.
    bool withinLimits(float slack) const;

    /// Takes the rest pose.
    void awake() override;
    /// Joins and leaves the simulation.
    void onEnable() override;
    void onDisable() override;
    ~Joint() override;

    static void describe(Schema<Joint>& s);

  private:
    friend class detail::Simulation;
    /// The Bullet constraint between `self` (this object's body) and `other`.
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& self,
                                                      const btTransform& selfCentre,
                                                      btRigidBody& other,
                                                      const btTransform& otherCentre) const;
    Quat jointFrame() const;

    Quat restRelative_{1.f, 0.f, 0.f, 0.f};  // this rotation in the connected body's space
    Vec3 restOffset_{0.f};                   // this position in the connected body's space
    detail::Simulation* sim_ = nullptr;
    detail::JointEntry* entry_ = nullptr;
};

}  // namespace engine
