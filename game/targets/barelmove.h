/*
 * Declares a route follower that bullets pass through.
 */
#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/targets/BulletReaction.h"

/// A barrel travelling its route without turning.
class barelmove : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Ignores;
    std::vector<engine::Ref<engine::GameObject>> target;
    float Enemeyspeed = 0.f;

    static void describe(engine::Schema<barelmove>& s);
    void update() override;

  private:
    // Index of the route point being approached; it must persist between frames, as followRoute
    // takes it by reference.
    int current = 0;
};
