#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

/// Tints the loading picture by store platform: `hideColor` on MI, `showColor` elsewhere.
class HideLoadingImage : public engine::Component {
  public:
    engine::Color hideColor{0.f, 0.f, 0.f, 1.f};
    engine::Color showColor{1.f, 1.f, 1.f, 1.f};

    static void describe(engine::Schema<HideLoadingImage>& s);
    void awake() override;
    void start() override;

  private:
    void tint();
};
