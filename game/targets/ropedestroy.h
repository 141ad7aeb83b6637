#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/targets/BulletReaction.h"

/// A rope that holds a ball up until it is shot.
class ropedestroy : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::SetsOff;
    engine::Ref<engine::Rigidbody> ball;
    engine::Ref<engine::GameObject> rope;

    static void describe(engine::Schema<ropedestroy>& s);
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};
