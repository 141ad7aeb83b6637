/*
 * Runs a character frame by frame through resting, chasing, and patrolling or wandering, moved by
 * either a character mover or a navigation agent. awake keeps the back-end that AIControllerType
 * selects and removes the other; mover() and agent() then return null for the one not in use, and
 * the movement code branches on that. Patrol and Wander both ask restStep first and
 * chaseTargetInReach second, so a rest holds back a chase and a chase holds back the normal route.
 * StartReset begins the pauses between moves and restStep ends them.
 */
#include "game/targets/AIWithCharacterController.h"

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/NumberText.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// A way point counts as reached below this distance.
constexpr float kWaypointReached = 0.3f;
// Navigation queries look this far for the mesh.
constexpr float kSampleDistance = 2.f;
// A wandering agent draws its next point within this distance of itself.
constexpr float kWanderReach = 5.f;

float frameTime() {
    return engine::time().deltaTime();
}

}  // namespace

void AIWithCharacterController::describe(engine::Schema<AIWithCharacterController>& s) {
    using C = AIWithCharacterController;
    // The fields bear the same names as their enum types, so the leading :: is needed to reach the
    // type. The names listed follow the enum values 0 and 1.
    s.field("AIBehaviourType", &C::AIBehaviourType)
        .defaultValue(::AIBehaviourType::PATROL)
        .names({"PATROL", "WANDER"});
    s.field("AIControllerType", &C::AIControllerType)
        .defaultValue(::AIControllerType::CharacterController)
        .names({"CharacterController", "NavmeshAgent"});
    s.field("walkSpeed", &C::walkSpeed).defaultValue(3.f);
    s.field("rotationSpeed", &C::rotationSpeed).defaultValue(20.f);
    s.field("resetTimeRange", &C::resetTimeRange).defaultValue(engine::Vec2(0.f, 0.f));
    s.field("patrolWayPoints", &C::patrolWayPoints);
    s.field("wanderRandom", &C::wanderRandom).defaultValue(0.3f).range(0, 1);
    s.field("wanderRaycastDistance", &C::wanderRaycastDistance).defaultValue(0.5f);
    s.field("wanderTimeRange", &C::wanderTimeRange).defaultValue(engine::Vec2(0.f, 0.f));
    s.field("enableChaseFunc", &C::enableChaseFunc).defaultValue(false);
    s.field("chaseTarget", &C::chaseTarget);
    s.field("chaseRadius", &C::chaseRadius).defaultValue(8.f);
    s.field("attackinterval", &C::attackinterval).defaultValue(1.f);
    s.field("attackRadius", &C::attackRadius).defaultValue(1.f);
    // StartAttack passes this name to invoke as text, so the two strings must stay the same.
    s.method("EndAttack", &C::EndAttack);
    // Written as a negated range test so that NaN, which fails every comparison, is reported too.
    s.check([](const C& ai, std::vector<std::string>& problems) {
        if (!(ai.wanderRandom >= 0.f && ai.wanderRandom <= 1.f))
            problems.push_back("wanderRandom must be between 0 and 1 (got " +
                               engine::numberText(ai.wanderRandom) + ")");
    });
}

void AIWithCharacterController::awake() {
    engine::GameObject& self = gameObject();
    // A removed back-end is switched off at once, so it takes no part in this frame either.
    const auto remove = [&](engine::Component* c) {
        c->setEnabled(false);
        self.runtime().destroy(*c);
    };
    if (AIControllerType == ::AIControllerType::CharacterController) {
        for (auto* a : self.getComponents<engine::NavMeshAgent>()) remove(a);
        navmeshAgent = nullptr;
        auto* m = self.getComponent<engine::CharacterMover>();
        if (!m) {
            engine::log().error("AI忘记挂载CharacterController组件!建议手动挂载");
            m = &self.addComponent<engine::CharacterMover>();
        }
        characterController = m;
    }
    if (AIControllerType == ::AIControllerType::NavmeshAgent) {
        for (auto* m : self.getComponents<engine::CharacterMover>()) remove(m);
        characterController = nullptr;
        auto* a = self.getComponent<engine::NavMeshAgent>();
        if (!a) {
            engine::log().error("AI忘记挂载NavMeshAgent组件!建议手动挂载");
            a = &self.addComponent<engine::NavMeshAgent>();
        }
        navmeshAgent = a;
    }
    animator = getComponent<engine::Animator>();
    // Comes last because it uses the agent and animator found above. The character therefore
    // begins at rest, and its first steps wait for restStep.
    StartReset();
}

void AIWithCharacterController::update() {
    if (AIBehaviourType == ::AIBehaviourType::WANDER)
        Wander();
    else
        Patrol();
}

void AIWithCharacterController::Patrol() {
    if (restStep()) return;
    if (chaseTargetInReach()) {
        Chase();
        return;
    }
    if (patrolWayPoints.empty()) return;
    // Brings an index that no longer fits the route back to its first point before it is used.
    if (currentWaypointIndex < 0 || currentWaypointIndex >= int(patrolWayPoints.size()))
        currentWaypointIndex = 0;
    // A way point that is gone holds the character where it is, like a missing route.
    const engine::GameObject* point = patrolWayPoints[std::size_t(currentWaypointIndex)].get();
    if (!point) return;
    const engine::Vec3 w = point->transform().position();
    float d;
    if (agent()) {
        const engine::NavMeshHit hit = engine::navMesh().samplePosition(w, kSampleDistance);
        // Off the mesh there is nowhere to go: the agent keeps what it was doing.
        if (hit.found) headTo(hit.position);
        d = engine::distance(transform().position(), w);
    } else if (mover()) {
        steerTowards(w);
        d = engine::distance(transform().position(), w);
    } else {
        return;
    }
    if (d < kWaypointReached) {
        // Wraps round to the start: with three points, index 2 gives (2 + 1) % 3 = 0. The index
        // moves on before the rest, so the character sets off for the next point afterwards.
        currentWaypointIndex = (currentWaypointIndex + 1) % int(patrolWayPoints.size());
        StartReset();
    }
}

void AIWithCharacterController::Wander() {
    if (restStep()) return;
    if (chaseTargetInReach()) {
        Chase();
        return;
    }
    // Reached only when neither resting nor chasing, so the wander time stands still during both.
    wanderTimer -= frameTime();
    if (auto* m = mover()) {
        const float dt = frameTime();
        m->move(wanderDirection * walkSpeed * dt);
        engine::Transform& t = transform();
        t.setRotation(engine::rotateTowards(t.rotation(), engine::lookRotation(wanderDirection),
                                            rotationSpeed * dt));
        if (CheckForObstacle()) wanderDirection = randomWanderDirection();
        if (wanderTimer > 0.f) return;
        const float r = engine::random().value();
        // With wanderRandom at 0.3, about three draws in ten pick a new heading and walk on; the
        // others rest. The timer is not renewed for a rest, so the first wandering frame after it
        // draws again.
        if (wanderRandom > r) {
            wanderDirection = randomWanderDirection();
            wanderTimer = engine::random().range(wanderTimeRange.x, wanderTimeRange.y);
            return;
        }
        StartReset();
    } else if (auto* a = agent()) {
        headTo(wanderPos);
        // The remaining distance counts only once no path is pending, as it may not yet describe
        // the new destination.
        const bool arrived = a->remainingDistance() <= a->stoppingDistance() && !a->pathPending();
        if (arrived || wanderTimer <= 0.f) {
            // The next point is drawn before the possible rest. StartReset halts the agent at its
            // own position, and headTo above sends it to this point when the rest is over.
            wanderPos = RandomWanderPointByNavMesh();
            wanderTimer = engine::random().range(wanderTimeRange.x, wanderTimeRange.y);
            const float r = engine::random().value();
            if (wanderRandom < r) StartReset();
        }
    }
}

// Reads chaseTarget without a check, so call it only after chaseTargetInReach has returned true in
// the same frame.
void AIWithCharacterController::Chase() {
    const engine::Vec3 target = chaseTarget->transform().position();
    if (agent()) {
        headTo(target);
        return;
    }
    if (!mover()) return;
    steerTowards(target);
    const float d = engine::distance(transform().position(), target);
    if (d < attackRadius)
        StartAttack();
    else if (d > chaseRadius)
        StartReset();
}

void AIWithCharacterController::StartReset() {
    // Sending the agent to where it already stands stops it; a mover needs no such step, since it
    // moves only when told to each frame.
    if (auto* a = agent()) a->setDestination(transform().position());
    isResting = true;
    resetTimer = engine::random().range(resetTimeRange.x, resetTimeRange.y);
    setWalk(false);
}

void AIWithCharacterController::StartAttack() {
    if (auto* a = agent()) a->setDestination(transform().position());
    isResting = true;
    setWalk(false);
    if (auto* anim = animator.get()) anim->setTrigger("attack");
    invoke("EndAttack", attackinterval);
}

void AIWithCharacterController::EndAttack() {
    isResting = false;
}

engine::Vec3 AIWithCharacterController::RandomWanderPointByNavMesh() {
    const engine::Vec3 here = transform().position();
    // The draw can land above or below the ground, so it is snapped to the mesh before use.
    const engine::Vec3 p = here + engine::random().insideUnitSphere() * kWanderReach;
    const engine::NavMeshHit hit = engine::navMesh().samplePosition(p, kSampleDistance);
    // Nothing on the mesh near the draw: stay, and draw again once "arrived" here.
    return hit.found ? hit.position : here;
}

bool AIWithCharacterController::CheckForObstacle() {
    auto* m = mover();
    if (!m) return false;
    // The ray starts half the mover's height above the object's position, along the wander heading
    // rather than the way the body faces, which may still be turning.
    const engine::Vec3 origin = transform().position() + engine::kUp * (m->height() * 0.5f);
    const auto hit = engine::physics().raycast(origin, wanderDirection, wanderRaycastDistance);
    if (!hit) return false;
    // Compares the collider's own height, not how far its top stands above the ground. For a mover
    // 2 units high, a box of 1.5 is ignored and one of 2.5 turns it away.
    if (hit->collider->bounds().size().y > m->height()) {
        engine::log().info("检测到障碍物：" + hit->collider->gameObject().name());
        return true;
    }
    return false;
}

// Returns true even on the frame the rest runs out, so movement starts one frame later. With a
// range of 0 to 0 the rest still takes up one call. This is the one place that turns the walk
// animation on.
bool AIWithCharacterController::restStep() {
    if (!isResting) return false;
    resetTimer -= frameTime();
    if (resetTimer <= 0.f) {
        isResting = false;
        setWalk(true);
    }
    return true;
}

bool AIWithCharacterController::chaseTargetInReach() const {
    if (!enableChaseFunc) return false;
    const engine::GameObject* target = chaseTarget.get();
    // Strictly nearer than the radius; a target that is gone counts as out of reach.
    return target &&
           engine::distance(transform().position(), target->transform().position()) < chaseRadius;
}

// Needs a mover, which it uses unchecked. The height difference is dropped so that the body turns
// about the vertical only.
void AIWithCharacterController::steerTowards(engine::Vec3 point) {
    engine::CharacterMover* m = mover();
    engine::Transform& t = transform();
    const float dt = frameTime();
    engine::Vec3 v = point - t.position();
    v.y = 0.f;
    v = engine::normalizeSafe(v);
    // Here rotationSpeed sets a share of the remaining turn, not a step limit as in Wander: at 20
    // and a frame of 1/60 s, a third of it.
    t.setRotation(engine::slerp(t.rotation(), engine::lookRotation(v), dt * rotationSpeed));
    // The downward part presses the character onto the ground. After normalising, level and
    // downward parts are each about 0.71, so a walkSpeed of 3 covers roughly 2.1 units a second
    // over the ground.
    v.y = -1.f;
    v = glm::normalize(v);
    m->move(v * walkSpeed * dt);
}

// Call only where agent() is known not to be null.
void AIWithCharacterController::headTo(engine::Vec3 point) {
    agent()->setDestination(point);
}

engine::Vec3 AIWithCharacterController::randomWanderDirection() const {
    // A whole number of degrees about the up axis, which keeps the heading level and of unit
    // length.
    const int degrees = engine::random().range(0, 360);
    return engine::angleAxis(float(degrees), engine::kUp) * engine::kForward;
}

engine::CharacterMover* AIWithCharacterController::mover() const {
    if (AIControllerType != ::AIControllerType::CharacterController) return nullptr;
    return characterController.get();
}

engine::NavMeshAgent* AIWithCharacterController::agent() const {
    if (AIControllerType != ::AIControllerType::NavmeshAgent) return nullptr;
    return navmeshAgent.get();
}

void AIWithCharacterController::setWalk(bool walking) {
    if (auto* anim = animator.get()) anim->setBool("walk", walking);
}
