#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/media/TrailRenderer.h"

/// A fired bullet: its trail lights up once a single enemy is left.
class Bullet : public engine::Component {
  public:
    engine::Ref<engine::TrailRenderer> tail;

    static void describe(engine::Schema<Bullet>& s);
    void start() override;
    void update() override;
};
