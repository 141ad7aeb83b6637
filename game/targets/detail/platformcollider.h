/*
 * Declares a breakable platform: ExplosiveBarrel calls broke on those in its range, while a
 * bullet's entry is declared to have no effect.
 */
#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/targets/BulletReaction.h"

/// A platform that only an explosion breaks.
class platformcollider : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Ignores;
    engine::Ref<engine::GameObject> broken;

    static void describe(engine::Schema<platformcollider>& s);

    void broke();
};
