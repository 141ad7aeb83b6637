/*
 * Keeps an agent's settings and its current walking request, and passes both on to the NavMesh
 * that moves it. An enabled agent is registered with the mesh through mesh_, while crowdIndex_
 * tells whether it also has a place in the crowd. A destination set before that is only
 * remembered, with requestWaiting_ raised.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <cmath>

#include "engine/content/Schema.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/math/NumberText.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

void NavMeshAgent::describe(Schema<NavMeshAgent>& s) {
    // These defaults repeat the member initialisers in the header, so change both together.
    s.field("speed", &NavMeshAgent::speed_).defaultValue(3.5f);
    s.field("angularSpeed", &NavMeshAgent::angularSpeed_).defaultValue(120.f);
    s.field("acceleration", &NavMeshAgent::acceleration_).defaultValue(8.f);
    s.field("stoppingDistance", &NavMeshAgent::stoppingDistance_).defaultValue(0.f);
    s.field("radius", &NavMeshAgent::radius_).defaultValue(0.5f);
    s.field("height", &NavMeshAgent::height_).defaultValue(2.f);
    s.field("updateRotation", &NavMeshAgent::updateRotation_).defaultValue(true);
    s.disallowMultiple();
    s.check([](const NavMeshAgent& a, std::vector<std::string>& problems) {
        if (auto p = a.problem(); !p.empty()) problems.push_back(std::move(p));
    });
}

// NavMesh holds its agents by raw pointer, so one destroyed while still registered has to be taken
// out first.
NavMeshAgent::~NavMeshAgent() {
    if (mesh_) mesh_->removeAgent(*this);
}

std::string NavMeshAgent::problem() const {
    return firstProblem({mustNotBeNegative("speed", speed_),
                         mustNotBeNegative("angularSpeed", angularSpeed_),
                         mustBePositive("acceleration", acceleration_),
                         mustNotBeNegative("stoppingDistance", stoppingDistance_),
                         mustBePositive("radius", radius_), mustBePositive("height", height_)});
}

void NavMeshAgent::setStoppingDistance(float v) {
    stoppingDistance_ = v;
}

void NavMeshAgent::setRadius(float v) {
    radius_ = v;
    paramsChanged();
}

void NavMeshAgent::setHeight(float v) {
    height_ = v;
    paramsChanged();
}

void NavMeshAgent::onEnable() {
    auto* mesh = gameObject().runtime().service<NavMesh>();
    // Being registered already also ends here, so the agent is never added twice.
    if (!mesh || mesh_) return;
    mesh_ = mesh;
    mesh_->addAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (!mesh_) return;
    mesh_->removeAgent(*this);
    // Lets a later onEnable register again and keeps the destructor from removing the agent a
    // second time.
    mesh_ = nullptr;
}

bool NavMeshAgent::setDestination(Vec3 target) {
    // A refused point leaves the previous destination and its path untouched.
    if (!isFinite(target)) {
        gameObject().runtime().log().error("NavMeshAgent on " + gameObject().path() +
                                           ": setDestination was given a point that is not finite");
        return false;
    }
    // Asking again for the point already walked to keeps the path: restarting it every frame
    // would leave it pending for ever and hide the arrival.
    if (hasDestination_ && (hasPath() || pathPending()) && distance(destination_, target) < 1e-3f)
        return true;
    destination_ = target;
    hasDestination_ = true;
    arrived_ = false;
    // Infinity means the length is unknown, which keeps hasPath false until a finite one is
    // stored.
    remaining_ = std::numeric_limits<float>::infinity();
    if (!mesh_ || crowdIndex_ < 0) {
        requestWaiting_ = true;
        return true;
    }
    return mesh_->requestTarget(*this);
}

float NavMeshAgent::remainingDistance() const {
    if (!hasDestination_) return 0.f;
    return remaining_;
}

bool NavMeshAgent::hasPath() const {
    return hasDestination_ && !requestWaiting_ && std::isfinite(remaining_);
}

void NavMeshAgent::setStopped(bool stopped) {
    if (stopped_ == stopped) return;
    stopped_ = stopped;
    if (!mesh_ || crowdIndex_ < 0) return;
    // Resuming requests the kept destination again; an agent that has arrived has nothing left to
    // walk.
    if (stopped)
        mesh_->stopAgent(*this);
    else if (hasDestination_ && !arrived_)
        mesh_->requestTarget(*this);
}

}  // namespace engine
