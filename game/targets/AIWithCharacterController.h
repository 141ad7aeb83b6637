#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "engine/media/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterMover.h"
#include "game/targets/AIBehaviourType.h"
#include "game/targets/AIControllerType.h"
#include "game/targets/BulletReaction.h"

/// A character that patrols way points or wanders, rests between legs, chases a target that
/// comes near and attacks it, moved by a character mover or by a navigation agent.
class AIWithCharacterController : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Ignores;
    // 决定ai在场景中的行为类型: 路径巡逻/随意漫游
    ::AIBehaviourType AIBehaviourType = ::AIBehaviourType::PATROL;
    // 决定ai挂载的操控组件类型: 角色控制器/导航组件
    ::AIControllerType AIControllerType = ::AIControllerType::CharacterController;
    float walkSpeed = 3.f;
    float rotationSpeed = 20.f;
    engine::Vec2 resetTimeRange{0.f, 0.f};

  private:
    float resetTimer = 0.f;
    bool isResting = false;

  public:
    std::vector<engine::Ref<engine::GameObject>> patrolWayPoints;

  private:
    int currentWaypointIndex = 0;

  public:
    // Authored in 0..1.
    float wanderRandom = 0.3f;
    float wanderRaycastDistance = 0.5f;
    engine::Vec2 wanderTimeRange{0.f, 0.f};

  private:
    engine::Vec3 wanderDirection{0.f};
    float wanderTimer = 0.f;
    engine::Vec3 wanderPos{0.f};

  public:
    bool enableChaseFunc = false;
    engine::Ref<engine::GameObject> chaseTarget;
    float chaseRadius = 8.f;
    float attackinterval = 1.f;
    float attackRadius = 1.f;

  private:
    engine::Ref<engine::CharacterMover> characterController;
    engine::Ref<engine::NavMeshAgent> navmeshAgent;
    engine::Ref<engine::Animator> animator;

  public:
    /// The authored fields above in this order, the "EndAttack" method and a range check.
    static void describe(engine::Schema<AIWithCharacterController>& s);
    /// Keeps only the chosen back-end (adding it when missing), finds the animator, rests.
    void awake() override;
    /// One patrol or wander step.
    void update() override;

  private:
    void Patrol();
    void Wander();
    void Chase();
    void StartReset();
    void StartAttack();
    void EndAttack();
    engine::Vec3 RandomWanderPointByNavMesh();
    bool CheckForObstacle();

    // True while resting at the start of the step; counts the rest down.
    bool restStep();
    bool chaseTargetInReach() const;
    void steerTowards(engine::Vec3 point);
    void headTo(engine::Vec3 point);
    engine::Vec3 randomWanderDirection() const;
    engine::CharacterMover* mover() const;
    engine::NavMeshAgent* agent() const;
    void setWalk(bool walking);
};
