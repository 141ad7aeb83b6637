#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/targets/BulletReaction.h"

/// A barrel that explodes when shot or rolled into: kills the enemies, breaks the boxes and
/// platforms within its range and throws the bodies there away from it.
class ExplosiveBarrel : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Stops;
    engine::Ref<engine::GameObject> Barrel;
    engine::Ref<engine::GameObject> Explosioneffect;
    engine::Ref<engine::GameObject> boom;
    float force = 0.f;

    static void describe(engine::Schema<ExplosiveBarrel>& s);
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;

    void Explosion();
    /// How far the blast reaches (the authored range).
    float explosionRange() const { return range; }

  private:
    engine::Routine explosationdestroy();

    float range = 3.f;
};
