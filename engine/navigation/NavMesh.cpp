/*
 * Builds a navigation mesh from the scene's geometry and moves agents over it with a Detour crowd.
 * While no agent exists, a loaded scene's geometry is only kept, and ensureBuilt turns it into a
 * mesh when a query or the first agent needs one. Each frame beforeUpdate puts agents into the
 * crowd, steps it and copies position, velocity and remaining distance back to them. An agent's
 * crowd index means something only while data_ lives, so clear takes the agents out before
 * dropping it.
 */
#include "engine/navigation/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/detail/NavGeometry.h"
#include "engine/navigation/detail/NavMeshBuilder.h"
#include "engine/navigation/detail/NavMeshCache.h"

namespace engine {

namespace {

constexpr int kMaxAgents = 256;
constexpr float kMaxAgentRadius = 2.f;
// Bounds the polygon buffers: a longer path is cut off there and comes out as Partial, and
// samplePosition looks at no more polygons than this.
constexpr int kMaxPolys = 512;
constexpr int kMaxCorners = 64;
// Agents and destinations are put on the mesh from this far away.
constexpr float kPlaceExtents[3] = {2.f, 4.f, 2.f};
// DetourCrowd slows down towards the goal without ever quite reaching it: this near counts.
constexpr float kArrived = 0.02f;
// Avoidance costs each agent a share of its neighbours, and a busy crowd gives it many: past
// this many agents each one samples fewer velocities. A level's handful keeps the full search.
constexpr int kBusyCrowd = 32;
// Slots in the crowd's table of avoidance settings. The full one stays as Detour fills it;
// makeData overwrites the busy one.
constexpr unsigned char kFullAvoidance = 3;
constexpr unsigned char kBusyAvoidance = 4;

// Relies on Vec3 holding x, y and z as adjacent floats. The pointer is good only as long as `v`
// is.
const float* ptr(const Vec3& v) {
    return &v.x;
}
Vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Detour's polygon flags are 16 bits wide, so higher bits of the mask are dropped. A polygon
// passes when it shares at least one flag with the mask; a mask of 0 passes none.
dtQueryFilter filterFor(AreaMask areas) {
    dtQueryFilter f;
    f.setIncludeFlags((unsigned short)(areas & 0xffffu));
    f.setExcludeFlags(0);
    return f;
}

dtCrowdAgentParams paramsOf(const NavMeshAgent& a, bool busy) {
    dtCrowdAgentParams p{};
    p.radius = a.radius();
    p.height = a.height();
    p.maxAcceleration = a.acceleration();
    p.maxSpeed = a.speed();
    // Both ranges grow with the agent: a radius of 0.5 looks 6 units around for neighbours and 15
    // units along the path for shortcuts.
    p.collisionQueryRange = a.radius() * 12.f;
    p.pathOptimizationRange = a.radius() * 30.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = busy ? kBusyAvoidance : kFullAvoidance;
    p.separationWeight = 2.f;
    // Filter 0 is the one makeData opens to all flags.
    p.queryFilterType = 0;
    return p;
}

}  // namespace

struct NavMesh::Data {
    detail::NavMeshPtr mesh;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    bool busy = false;  // the crowd samples for kBusyAvoidance
    // The crowd and the query point into the mesh. This body runs before the `mesh` member is
    // destroyed, so they go first.
    ~Data() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
};

// Adds up the legs between corners: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7. Fewer than two
// corners give 0.
float NavMeshPath::length() const {
    float total = 0.f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

NavMesh::NavMesh(Runtime& runtime) : runtime_(runtime) {}

// Agents can outlive the service; without this they would keep a pointer to it and an index into a
// freed crowd.
NavMesh::~NavMesh() {
    for (NavMeshAgent* a : agents_) {
        a->mesh_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

NavMesh& navMesh() {
    auto* mesh = runtime().service<NavMesh>();
    if (!mesh)
        throw std::logic_error("no navigation mesh service: installNavigation was not called");
    return *mesh;
}

bool NavMesh::isBuilt() const {
    ensureBuilt();
    return data_ != nullptr;
}

int NavMesh::polygonCount() const {
    ensureBuilt();
    if (!data_) return 0;
    const dtNavMesh& m = *data_->mesh;
    int n = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = m.getTile(i); tile && tile->header)
            n += tile->header->polyCount;
    return n;
}

void NavMesh::sceneBuilt() {
    clear();
    auto geometry = std::make_unique<detail::NavGeometry>(detail::collectNavGeometry(runtime_));
    if (geometry->empty()) return;
    // Agents already present need the mesh to stand on, so it is built at once; otherwise the cost
    // waits for the first use.
    if (agents_.empty())
        pending_ = std::move(geometry);
    else
        buildFrom(*geometry);
}

void NavMesh::sceneUnloaded() {
    clear();
}

void NavMesh::clear() {
    // Must come before the reset, while the crowd can still give up its agents. It also marks
    // their destinations as waiting, so a later build takes them up again.
    for (NavMeshAgent* a : agents_) unplace(*a);
    data_.reset();
    pending_.reset();
}

bool NavMesh::build() {
    clear();
    return buildFrom(detail::collectNavGeometry(runtime_));
}

bool NavMesh::buildFrom(const detail::NavGeometry& geometry) {
    data_ = makeData(geometry);
    if (!data_) return false;
    for (NavMeshAgent* a : agents_) place(*a);
    return true;
}

// Places no agents, and needs not to: geometry is left pending only while there are none, and
// addAgent calls this before it adds its own.
void NavMesh::ensureBuilt() const {
    if (!pending_) return;
    // Emptied before the build, so a failed one is not tried again at every query.
    const std::unique_ptr<detail::NavGeometry> geometry = std::move(pending_);
    data_ = makeData(*geometry);
}

std::unique_ptr<NavMesh::Data> NavMesh::makeData(const detail::NavGeometry& geometry) const {
    if (geometry.empty()) return nullptr;
    const auto built = detail::navMeshCache().get(geometry, settings_);
    std::string error = built->error;
    detail::NavMeshPtr mesh;
    if (error.empty()) mesh = detail::loadNavMesh(built->tile, error);
    if (!mesh) {
        if (!error.empty()) runtime_.log().warning("Navigation mesh not built: " + error);
        return nullptr;
    }
    auto data = std::make_unique<Data>();
    data->mesh = std::move(mesh);
    data->query = dtAllocNavMeshQuery();
    data->crowd = dtAllocCrowd();
    // 4096 limits the nodes of one path search. On failure the half-made data frees whatever was
    // allocated.
    if (!data->query || dtStatusFailed(data->query->init(data->mesh.get(), 4096)) || !data->crowd ||
        !data->crowd->init(kMaxAgents, kMaxAgentRadius, data->mesh.get())) {
        runtime_.log().error("Navigation mesh not built: Detour could not start its queries");
        return nullptr;
    }
    data->crowd->getEditableFilter(0)->setIncludeFlags(0xffff);
    // Starts from a copy of the full settings, so that only the sampling gets coarser and the
    // weights stay the same.
    dtObstacleAvoidanceParams busy = *data->crowd->getObstacleAvoidanceParams(kFullAvoidance);
    busy.adaptiveDivs = 5;
    busy.adaptiveRings = 2;
    busy.adaptiveDepth = 2;
    data->crowd->setObstacleAvoidanceParams(kBusyAvoidance, &busy);
    return data;
}

// Considers polygons whose bounds overlap a box reaching 2 units sideways and 4 up and down from
// the point. It does not build a pending mesh; callers see to that.
bool NavMesh::nearestPoint(Vec3 point, Vec3& onMesh, std::uint32_t& polyRef) const {
    if (!data_ || !isFinite(point)) return false;
    const dtQueryFilter filter = filterFor(kAllAreas);
    dtPolyRef ref = 0;
    float nearest[3];
    // Success with a zero reference means nothing was in the box.
    if (dtStatusFailed(
            data_->query->findNearestPoly(ptr(point), kPlaceExtents, &filter, &ref, nearest)) ||
        !ref)
        return false;
    onMesh = vec(nearest);
    polyRef = std::uint32_t(ref);
    return true;
}

NavMeshHit NavMesh::samplePosition(Vec3 point, float maxDistance, AreaMask areas) const {
    ensureBuilt();
    NavMeshHit hit;
    // The negated comparison turns away NaN as well as negative distances; 0 is allowed.
    if (!data_ || !isFinite(point) || !(maxDistance >= 0.f) || !std::isfinite(maxDistance))
        return hit;
    const dtQueryFilter filter = filterFor(areas);
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    // Only a coarse choice: the box's corners reach past the radius (1.73 units for a maxDistance
    // of 1), so the true distance is tested for each polygon below.
    data_->query->queryPolygons(ptr(point), extents, &filter, polys, &count, kMaxPolys);
    // Detour's own nearest-polygon search ranks by height over a polygon; measure truly.
    for (int i = 0; i < count; ++i) {
        float closest[3];
        if (dtStatusFailed(
                data_->query->closestPointOnPoly(polys[i], ptr(point), closest, nullptr)))
            continue;
        const float d = glm::distance(vec(closest), point);
        if (d <= maxDistance && d < hit.distance) {
            hit.found = true;
            hit.position = vec(closest);
            hit.distance = d;
        }
    }
    return hit;
}

NavMeshPath NavMesh::calculatePath(Vec3 from, Vec3 to, AreaMask areas) const {
    ensureBuilt();
    NavMeshPath path;
    if (!data_ || !isFinite(from) || !isFinite(to)) return path;
    const dtQueryFilter filter = filterFor(areas);
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    // The statuses can be ignored: a failed or empty search leaves the reference at 0, which is
    // tested below.
    data_->query->findNearestPoly(ptr(from), kPlaceExtents, &filter, &startRef, start);
    data_->query->findNearestPoly(ptr(to), kPlaceExtents, &filter, &endRef, end);
    if (!startRef || !endRef) return path;
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    data_->query->findPath(startRef, endRef, start, end, &filter, polys, &count, kMaxPolys);
    if (count == 0) return path;
    float target[3] = {end[0], end[1], end[2]};
    const bool complete = polys[count - 1] == endRef;
    // When the goal cannot be reached, findPath ends at the polygon it found nearest to it. The
    // path must then aim at a point on that polygon, not at the goal itself.
    if (!complete) data_->query->closestPointOnPoly(polys[count - 1], end, target, nullptr);
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    data_->query->findStraightPath(start, target, polys, count, corners, nullptr, nullptr,
                                   &ncorners, kMaxCorners);
    for (int i = 0; i < ncorners; ++i) path.corners.push_back(vec(corners + 3 * i));
    path.status = complete ? NavMeshPath::Status::Complete : NavMeshPath::Status::Partial;
    return path;
}

// Infinity means no path at all. A partial path gives the length up to where it ends, so a finite
// result does not prove that `to` can be reached.
float NavMesh::pathLength(Vec3 from, Vec3 to) const {
    const NavMeshPath p = calculatePath(from, to);
    return p.status == NavMeshPath::Status::Invalid ? std::numeric_limits<float>::infinity()
                                                    : p.length();
}

// Measures along the corridor the crowd already keeps for the agent, which spares a new path
// search every frame. Needs a built mesh and a valid index.
float NavMesh::corridorLength(int crowdIndex) const {
    const dtCrowdAgent* ag = data_->crowd->getAgent(crowdIndex);
    const dtPathCorridor& corridor = ag->corridor;
    if (corridor.getPathCount() == 0) return std::numeric_limits<float>::infinity();
    float corners[kMaxCorners * 3];
    int n = 0;
    data_->query->findStraightPath(ag->npos, corridor.getTarget(), corridor.getPath(),
                                   corridor.getPathCount(), corners, nullptr, nullptr, &n,
                                   kMaxCorners);
    if (n == 0) return glm::distance(vec(ag->npos), vec(corridor.getTarget()));
    float total = 0.f;
    Vec3 last = vec(ag->npos);
    for (int i = 0; i < n; ++i) {
        total += glm::distance(last, vec(corners + 3 * i));
        last = vec(corners + 3 * i);
    }
    // A full buffer may stop short of the target, so the rest is counted as a straight line. If
    // the last corner is the target, this adds 0.
    if (n == kMaxCorners) total += glm::distance(last, vec(corridor.getTarget()));
    return total;
}

// ---- agents --------------------------------------------------------------------------------

void NavMesh::addAgent(NavMeshAgent& agent) {
    // Has to run before the agent joins the list, since it would not place an agent listed
    // already.
    ensureBuilt();
    agents_.push_back(&agent);
    place(agent);
}

void NavMesh::removeAgent(NavMeshAgent& agent) {
    unplace(agent);
    std::erase(agents_, &agent);
}

// Does nothing for an agent already in the crowd. One that cannot be placed stays listed, and
// beforeUpdate tries again each frame there is a mesh.
void NavMesh::place(NavMeshAgent& agent) {
    if (!data_ || agent.crowdIndex_ >= 0) return;
    Transform& t = agent.transform();
    Vec3 onMesh;
    std::uint32_t ref = 0;
    if (!nearestPoint(t.position(), onMesh, ref)) {
        // Retries come every frame, so the warning is given once and armed again only by a
        // successful placement.
        if (!agent.offMeshReported_)
            runtime_.log().warning("NavMeshAgent on " + agent.gameObject().path() +
                                   ": not close enough to the navigation mesh to stand on it");
        agent.offMeshReported_ = true;
        return;
    }
    const dtCrowdAgentParams params = paramsOf(agent, data_->busy);
    const int index = data_->crowd->addAgent(ptr(onMesh), &params);
    if (index < 0) {
        runtime_.log().error("NavMeshAgent on " + agent.gameObject().path() +
                             ": the crowd is full (" + std::to_string(kMaxAgents) + " agents)");
        return;
    }
    agent.offMeshReported_ = false;
    agent.crowdIndex_ = index;
    ++placed_;
    agent.paramsDirty_ = false;
    t.setPosition(onMesh);
    // Read back from the transform rather than taken from onMesh, because beforeUpdate compares
    // the two exactly this way to notice a move by hand, and setting a position may round it.
    agent.placedAt_ = t.position();
    // Takes up a destination that was set, or kept by unplace, while the agent was off the mesh.
    // Arrived and stopped agents keep theirs without moving.
    if (agent.hasDestination_) {
        agent.requestWaiting_ = false;
        if (!agent.arrived_ && !agent.stopped_) requestTarget(agent);
    }
}

void NavMesh::unplace(NavMeshAgent& agent) {
    if (agent.crowdIndex_ < 0) return;
    if (data_) data_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    --placed_;
    agent.velocity_ = Vec3(0.f);
    // Keeps the destination for the next place, and pathPending true until then.
    if (agent.hasDestination_) agent.requestWaiting_ = true;
}

// Replaces the destination by the nearest point on the mesh, or drops it and returns false when
// there is none near. The agent must be in the crowd unless it is stopped.
bool NavMesh::requestTarget(NavMeshAgent& agent) {
    Vec3 onMesh;
    std::uint32_t ref = 0;
    if (!nearestPoint(agent.destination_, onMesh, ref)) {
        agent.hasDestination_ = false;
        return false;
    }
    agent.destination_ = onMesh;
    agent.arrived_ = false;
    agent.requestWaiting_ = false;
    if (agent.stopped_) return true;
    return data_->crowd->requestMoveTarget(agent.crowdIndex_, dtPolyRef(ref), ptr(onMesh));
}

void NavMesh::stopAgent(NavMeshAgent& agent) {
    const float zero[3] = {0.f, 0.f, 0.f};
    // A velocity request replaces the move target. Zeroing the velocities as well makes the halt
    // immediate; the crowd would otherwise brake within the agent's acceleration and glide on.
    data_->crowd->requestMoveVelocity(agent.crowdIndex_, zero);
    dtCrowdAgent* ag = data_->crowd->getEditableAgent(agent.crowdIndex_);
    for (float* v : {ag->vel, ag->nvel, ag->dvel}) v[0] = v[1] = v[2] = 0.f;
    agent.velocity_ = Vec3(0.f);
}

// True while the request waits for the agent to be placed, and then while the crowd is still
// searching, which can take several updates.
bool NavMeshAgent::pathPending() const {
    if (!hasDestination_) return false;
    if (requestWaiting_) return true;
    if (!mesh_ || crowdIndex_ < 0 || !mesh_->data_) return false;
    const unsigned char state = mesh_->data_->crowd->getAgent(crowdIndex_)->targetState;
    return state == DT_CROWDAGENT_TARGET_REQUESTING ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void NavMesh::beforeUpdate() {
    const float dt = runtime_.time().deltaTime();
    // With game time standing still nothing is placed or moved.
    if (agents_.empty() || !data_ || !(dt > 0.f)) return;
    // Counts the agents placed up to the last frame: the 33rd switches the whole crowd to coarse
    // sampling, and falling back to 32 restores the full one. The choice is part of each agent's
    // parameters, hence all are marked.
    if (const bool busy = placed_ > kBusyCrowd; busy != data_->busy) {
        data_->busy = busy;
        for (NavMeshAgent* a : agents_) a->paramsDirty_ = true;
    }
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) {
            place(*a);
            continue;
        }
        // The crowd keeps its own positions and would pull the agent back, so it is taken out and
        // added anew. Shifts of up to 0.001 count as rounding and are overwritten.
        if (glm::distance(a->transform().position(), a->placedAt_) > 1e-3f) {
            // Moved by hand: stand where it was put.
            unplace(*a);
            place(*a);
            continue;
        }
        if (a->paramsDirty_) {
            const dtCrowdAgentParams params = paramsOf(*a, data_->busy);
            data_->crowd->updateAgentParameters(a->crowdIndex_, &params);
            a->paramsDirty_ = false;
        }
    }
    if (placed_ == 0) return;
    data_->crowd->update(dt, nullptr);
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) afterCrowdUpdate(*a, dt);
}

void NavMesh::afterCrowdUpdate(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent* ag = data_->crowd->getAgent(agent.crowdIndex_);
    Transform& t = agent.transform();
    const Vec3 pos = vec(ag->npos);
    t.setPosition(pos);
    agent.placedAt_ = t.position();
    agent.velocity_ = vec(ag->vel);
    // Height is left out so that slopes do not tilt the agent, and at 0.05 units a second or less
    // the heading is kept. A turn is at most angularSpeed_ * dt: 120 and 0.02 give 2.4.
    const Vec3 flat(agent.velocity_.x, 0.f, agent.velocity_.z);
    if (agent.updateRotation_ && glm::length(flat) > 0.05f)
        t.setRotation(rotateTowards(t.rotation(), lookRotation(flat), agent.angularSpeed_ * dt));
    if (!agent.hasDestination_) return;
    if (agent.arrived_) {
        // Others can still push an agent that has arrived. Its distance then needs a full path
        // search, as a stopped agent has no corridor to the destination left; small shifts are
        // ignored to save that cost.
        if (glm::distance(pos, agent.arrivedAt_) > 0.01f) {
            agent.arrivedAt_ = pos;
            agent.remaining_ = pathLength(pos, agent.destination_);
        }
        return;
    }
    // Until the path is settled the corridor may not lead to the destination, and its length could
    // pass for an arrival. The old remaining distance stands meanwhile.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->targetReplan) return;
    agent.remaining_ = corridorLength(agent.crowdIndex_);
    // The crowd knows no stopping distance: stop the agent here by hand.
    if (agent.remaining_ <= std::max(agent.stoppingDistance_, kArrived)) {
        stopAgent(agent);
        agent.arrived_ = true;
        // With a stopping distance of 0 and 0.015 left, the agent is within kArrived and steps
        // onto the destination. With 1.5 and 1.4 left, it stays where it stopped.
        if (agent.remaining_ > agent.stoppingDistance_) {
            // Closer than the crowd ever gets by itself: step onto the destination.
            dtCrowdAgent* edit = data_->crowd->getEditableAgent(agent.crowdIndex_);
            // The crowd's position is changed along with the transform, or the next update would
            // move the agent back.
            edit->npos[0] = agent.destination_.x;
            edit->npos[1] = agent.destination_.y;
            edit->npos[2] = agent.destination_.z;
            t.setPosition(agent.destination_);
            agent.placedAt_ = t.position();
            agent.remaining_ = 0.f;
        }
        agent.arrivedAt_ = t.position();
    }
}

}  // namespace engine
