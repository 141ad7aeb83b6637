#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"

/// Turns its object while the player aims through the scope, within ±17° of yaw and ±12° of
/// pitch around the rest orientation.
class CameraRotation : public engine::Component {
  public:
    static inline bool ScopeView = false;
    static inline bool isShoot = false;

    float speedH = 1.f;
    float speedV = 1.f;
    float yaw = 0.f;
    float pitch = 0.f;

    static void describe(engine::Schema<CameraRotation>& s);
    void update() override;

    void rotation();
};
