/*
 * Declares an enemy with no per-frame work: it only reacts to trigger entries and to idlekill,
 * which explosions also call.
 */
#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/targets/BulletReaction.h"

/// An enemy that stands still and dies like a walking one.
class idleenemey : public engine::Component {
  public:
    // Makes bodyHit zero the bullet's velocity.
    static constexpr BulletReaction bulletReaction = BulletReaction::Stops;
    engine::Ref<engine::GameObject> bloodeffect;
    engine::Ref<engine::GameObject> skulleffect;
    engine::Ref<engine::GameObject> idleragdoll;

    static void describe(engine::Schema<idleenemey>& s);
    void onTriggerEnter(engine::Collider& other) override;

    void idlekill();
};
