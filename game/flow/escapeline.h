#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

/// A line enemies must not reach: one that walks into its trigger loses the level.
class escapeline : public engine::Component {
  public:
    engine::Ref<engine::GameObject> lostpanel;

    static void describe(engine::Schema<escapeline>& s);
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
};
