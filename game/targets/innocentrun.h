#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "game/targets/BulletReaction.h"

/// A bystander who runs a route; shooting one loses the level like any innocent.
class innocentrun : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Stops;
    static inline bool isDestroyed = false;

    std::vector<engine::Ref<engine::GameObject>> target;
    float plaspeed = 0.f;
    engine::Ref<engine::GameObject> Ragdoll;
    engine::Ref<engine::GameObject> bloodeffect;
    engine::Ref<engine::GameObject> innokill;
    engine::Ref<engine::Animator> pla;
    float rotationspeed = 0.f;

    static void describe(engine::Schema<innocentrun>& s);
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    void kill();

  private:
    int current = 0;
    engine::Vec3 push_{0.f};  // how the shot that calls `kill` throws the body
};
