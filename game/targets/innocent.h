#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/flow/InnocentLoss.h"
#include "game/targets/BulletReaction.h"

/// A bystander who must not be shot: a hit loses the level through `isinnokill`.
class innocent : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Stops;
    /// The level flow's flag, under the name the targets use for it.
    static inline bool& isinnokill = InnocentLoss::raised;

    engine::Ref<engine::GameObject> bloodeffect;
    engine::Ref<engine::GameObject> innoragdoll;
    engine::Ref<engine::GameObject> innokill;

    static void describe(engine::Schema<innocent>& s);
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;

    void kill();

  private:
    engine::Vec3 push_{0.f};  // how the shot that calls `kill` throws the body
};
