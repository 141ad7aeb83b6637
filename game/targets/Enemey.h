/*
 * Declares an enemy whose start picks a speed and caches the rigid body that update then moves
 * along the route.
 */
#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/targets/BulletReaction.h"

/// An enemy that walks its route and dies when a bullet or a lethal prop touches it.
class Enemey : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Stops;
    static inline bool isDestroyed = false;

    std::vector<engine::Ref<engine::GameObject>> target;
    float Enemeyspeed = 0.f;
    engine::Ref<engine::GameObject> bloodeffect;
    engine::Ref<engine::GameObject> skulleffect;
    engine::Ref<engine::Animator> enemey;
    engine::Ref<engine::GameObject> Ragdoll;
    float rotationspeed = 0.f;

    static void describe(engine::Schema<Enemey>& s);
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    void kill();

  private:
    // Index into target of the point being walked to; followRoute advances it and wraps it to 0
    // after the last point.
    int current = 0;
    // Looked up once in start; while it is null, followRoute moves the transform instead.
    engine::Ref<engine::Rigidbody> m_rigidbody;
};
