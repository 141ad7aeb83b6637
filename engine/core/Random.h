#pragma once
#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

/// Seedable random numbers whose sequence is the same on every machine for the same seed.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    /// Restarts the sequence.
    void setSeed(std::uint64_t seed);
    /// Uniform float in [min, max] (both ends included, as authored ranges expect).
    float range(float min, float max);
    /// Uniform integer in [min, max) — `max` excluded; returns `min` when the range is empty.
    int range(int min, int max);
    /// Uniform float in [0, 1].
    float value();
    /// Uniform point inside the unit sphere.
    Vec3 insideUnitSphere();
    /// Next raw 32 bits.
    std::uint32_t next();

  private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace engine
