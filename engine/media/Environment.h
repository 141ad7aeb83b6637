#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/math/Math.h"

namespace engine {

/// How a scene's world looks to every camera that draws a sky: the sky's colours, the fog and
/// the light. The first enabled one counts; without one the world has a clear day.
class Environment : public Component {
  public:
    /// The sky straight up, at the horizon (also the fog's colour) and below it.
    Color skyColor{0.30f, 0.50f, 0.80f, 1.f};
    Color horizonColor{0.76f, 0.83f, 0.90f, 1.f};
    Color groundColor{0.40f, 0.40f, 0.38f, 1.f};
    /// Exponential-squared fog: visibility falls to 1/e at 1/density units.
    float fogDensity = 0.008f;
    /// Direction the sunlight travels (need not be unit length).
    Vec3 sunDirection{0.35f, -0.8f, 0.45f};
    Color sunColor{1.0f, 0.95f, 0.85f, 1.f};
    /// Ambient light from above and from below.
    Color ambientSkyColor{0.42f, 0.46f, 0.52f, 1.f};
    Color ambientGroundColor{0.26f, 0.24f, 0.22f, 1.f};
    /// Share of the buildings' windows that shine, 0 (by day) to 1.
    float windowLights = 0.f;

    /// The first enabled environment of the current runtime; null if none.
    static const Environment* current();

    /// Joins and leaves the runtime's list of environments.
    void onEnable() override;
    void onDisable() override;

    static void describe(Schema<Environment>& s);
};

/// The enabled environments of a runtime, in the order they were enabled.
class Environments : public Service {
  public:
    void add(const Environment& environment);
    void remove(const Environment& environment);
    /// The first live one; null if none.
    const Environment* first() const;

  private:
    std::vector<Ref<Environment>> list_;
};

}  // namespace engine
