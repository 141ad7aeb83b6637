/*
 * Declares a route follower that bullets pass through.
 */
#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/targets/BulletReaction.h"

/// A car travelling its route without turning.
class carmovement : public engine::Component {
  public:
    static constexpr BulletReaction bulletReaction = BulletReaction::Ignores;
    std::vector<engine::Ref<engine::GameObject>> target;
    float speed = 0.f;

    static void describe(engine::Schema<carmovement>& s);
    void update() override;

  private:
    // Index of the route point being approached; it must persist between frames, as followRoute
    // takes it by reference.
    int current = 0;
};
