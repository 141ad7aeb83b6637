#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/math/Math.h"

namespace engine {

class NavMeshAgent;
class Runtime;
namespace detail {
struct NavGeometry;
}

/// One bit per navigation area (0..15); what a query or path may cross.
using AreaMask = std::uint32_t;
inline constexpr AreaMask kAllAreas = 0xffffffffu;
/// The area everything walkable belongs to unless a NavMeshSource says otherwise.
inline constexpr int kWalkableArea = 0;
/// Geometry in this area blocks but is never walked on.
inline constexpr int kNotWalkableArea = 1;
inline constexpr int kAreaCount = 16;

/// How walkable ground is cut into polygons: watershed gives the best-shaped polygons and
/// takes about twice as long; monotone is the fastest, with longer, thinner polygons.
enum class NavMeshPartition { Monotone, Watershed };

/// How the navigation mesh is built, in world units and degrees.
struct NavMeshBuildSettings {
    float cellSize = 0.2f;     ///< horizontal resolution
    float cellHeight = 0.1f;   ///< vertical resolution
    float agentRadius = 0.4f;  ///< walls and obstacles are kept this far from the mesh
    float agentHeight = 2.f;   ///< lower ceilings are not walkable
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.f;
    float minRegionArea = 2.56f;   ///< smaller islands are dropped
    float mergeRegionArea = 16.f;  ///< smaller regions merge into neighbours
    float maxEdgeLength = 12.f;
    float maxSimplificationError = 1.3f;  ///< in cells
    float detailSampleDistance = 1.2f;
    float detailSampleMaxError = 0.1f;
    NavMeshPartition partition = NavMeshPartition::Monotone;
};

/// The answer of NavMesh::samplePosition.
struct NavMeshHit {
    bool found = false;
    Vec3 position{0.f};
    float distance = std::numeric_limits<float>::infinity();
};

/// A path over the mesh: its corners from the start to the end.
struct NavMeshPath {
    enum class Status { Complete, Partial, Invalid };
    Status status = Status::Invalid;
    std::vector<Vec3> corners;
    /// Sum of the lengths of its legs.
    float length() const;
};

/// The navigation mesh of the current scene and the crowd that moves every NavMeshAgent on it.
/// It is made from the scene's static solid colliders as they stand when the scene has been
/// built or, when the scene marks any object with a NavMeshSource, from the colliders of marked
/// objects only. A scene with agents gets its mesh at once; any other scene at its first query
/// or agent. A mesh built once in the process is reused for the same geometry.
class NavMesh final : public Service {
  public:
    explicit NavMesh(Runtime& runtime);
    ~NavMesh() override;

    void sceneBuilt() override;
    void sceneUnloaded() override;
    /// Moves the agents (phase 6 of the frame, before the updates read them).
    void beforeUpdate() override;

    /// Settings for the next build.
    NavMeshBuildSettings& settings() { return settings_; }
    /// Builds the mesh from the objects alive now; false (and no mesh) when nothing is walkable.
    bool build();
    /// Drops the mesh; agents wait for the next one.
    void clear();
    /// True when the scene has a mesh (making the one it waits for first).
    bool isBuilt() const;
    /// Number of polygons of the mesh (0 without one).
    int polygonCount() const;

    /// The point of the mesh nearest to `point` within `maxDistance`, on an area in `areas`.
    NavMeshHit samplePosition(Vec3 point, float maxDistance, AreaMask areas = kAllAreas) const;
    /// The path an agent would take from `from` to `to` (both put on the mesh first).
    NavMeshPath calculatePath(Vec3 from, Vec3 to, AreaMask areas = kAllAreas) const;

  private:
    friend class NavMeshAgent;
    struct Data;

    /// Mesh data from `geometry` (null when nothing is walkable), the build's problems logged.
    std::unique_ptr<Data> makeData(const detail::NavGeometry& geometry) const;
    /// Makes the mesh the scene waits for, if any.
    void ensureBuilt() const;
    bool buildFrom(const detail::NavGeometry& geometry);
    void addAgent(NavMeshAgent& agent);
    void removeAgent(NavMeshAgent& agent);
    void place(NavMeshAgent& agent);
    void unplace(NavMeshAgent& agent);
    bool requestTarget(NavMeshAgent& agent);
    void stopAgent(NavMeshAgent& agent);
    void afterCrowdUpdate(NavMeshAgent& agent, float dt);
    float corridorLength(int crowdIndex) const;
    float pathLength(Vec3 from, Vec3 to) const;
    bool nearestPoint(Vec3 point, Vec3& onMesh, std::uint32_t& polyRef) const;

    Runtime& runtime_;
    NavMeshBuildSettings settings_;
    // Made on first need for a scene without agents: reading it does not change what it says.
    mutable std::unique_ptr<Data> data_;
    mutable std::unique_ptr<detail::NavGeometry> pending_;  // the scene's, not built yet
    std::vector<NavMeshAgent*> agents_;
    int placed_ = 0;  // agents in the crowd
};

/// The navigation mesh of the current runtime; throws when there is none.
NavMesh& navMesh();

}  // namespace engine
