#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/targets/BulletReaction.h"

/// The head zone of an enemy: a bullet here is a head shot.
class headshot : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Stops;
    engine::Ref<engine::GameObject> headshoteffect;
    engine::Ref<engine::GameObject> bloodeffect;
    engine::Ref<engine::GameObject> Ragdoll;
    engine::Ref<engine::GameObject> enemey;

    static void describe(engine::Schema<headshot>& s);
    void onTriggerEnter(engine::Collider& other) override;
};
