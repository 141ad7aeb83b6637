#pragma once
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class NavMesh;
template <class T>
class Schema;

/// Walks its object over the navigation mesh to a destination, steering around obstacles and
/// other agents. The object's transform follows the agent; moving the transform by hand puts
/// the agent there (when that is on the mesh).
class NavMeshAgent final : public Component {
  public:
    /// Fields for content: speed, angularSpeed, acceleration, stoppingDistance, radius,
    /// height, updateRotation.
    static void describe(Schema<NavMeshAgent>& s);
    ~NavMeshAgent() override;

    /// Top speed in units per second.
    float speed() const { return speed_; }
    /// Turning rate towards the walking direction, in degrees per second.
    float angularSpeed() const { return angularSpeed_; }
    /// Largest change of velocity per second.
    float acceleration() const { return acceleration_; }
    /// The agent stops once its path to the destination is this short.
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float v);
    /// Size the crowd keeps other agents away from (the mesh itself keeps its build radius).
    float radius() const { return radius_; }
    void setRadius(float v);
    /// Height of the agent, for the crowd.
    float height() const { return height_; }
    void setHeight(float v);
    /// Whether the agent turns its object to face where it walks.
    bool updateRotation() const { return updateRotation_; }

    /// Asks for a path to the mesh point nearest `target`. True when the request is taken: now,
    /// or kept until the agent is on a mesh; false when the mesh has no point near `target`.
    bool setDestination(Vec3 target);
    /// The destination on the mesh (the requested point until the mesh has placed it).
    Vec3 destination() const { return destination_; }
    /// Length of the path still to walk: 0 without a destination, infinity while unknown.
    float remainingDistance() const;
    /// True while the path to a new destination is being computed.
    bool pathPending() const;
    /// True while the agent has a destination and a path towards it.
    bool hasPath() const;
    /// A stopped agent keeps its destination but does not move.
    void setStopped(bool stopped);
    /// Current velocity in world units per second.
    Vec3 velocity() const { return velocity_; }
    /// True while the agent stands on a navigation mesh.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }
    /// What is wrong with the authored values ("" when nothing is).
    std::string problem() const;

    /// Stands on the mesh (once there is one) and walks on from there.
    void onEnable() override;
    /// Leaves the crowd; the object stays where it is.
    void onDisable() override;

  private:
    friend class NavMesh;
    void paramsChanged() { paramsDirty_ = true; }

    float speed_ = 3.5f;
    float angularSpeed_ = 120.f;
    float acceleration_ = 8.f;
    float stoppingDistance_ = 0.f;
    float radius_ = 0.5f;
    float height_ = 2.f;
    bool updateRotation_ = true;

    NavMesh* mesh_ = nullptr;
    int crowdIndex_ = -1;
    bool paramsDirty_ = false;
    bool hasDestination_ = false;
    bool requestWaiting_ = false;  // a destination to ask for once the agent is on a mesh
    bool arrived_ = false;
    bool stopped_ = false;
    bool offMeshReported_ = false;
    Vec3 destination_{0.f};
    Vec3 velocity_{0.f};
    Vec3 placedAt_{0.f};  // where the agent last put its object
    Vec3 arrivedAt_{0.f};
    float remaining_ = std::numeric_limits<float>::infinity();
};

}  // namespace engine
