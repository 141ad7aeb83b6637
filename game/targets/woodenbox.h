#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/targets/BulletReaction.h"

/// A box that breaks when shot, rolled into or caught in an explosion.
class woodenbox : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Breaks;
    engine::Ref<engine::GameObject> originalbox;
    engine::Ref<engine::GameObject> brokenbox;

    static void describe(engine::Schema<woodenbox>& s);
    void onTriggerEnter(engine::Collider& other) override;

    void destruct();
};
