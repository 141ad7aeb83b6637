#pragma once
#include <cstdint>
#include <vector>

#include "engine/backend/detail/Batch.h"
#include "engine/math/Math.h"
#include "engine/media/ParticleBurst.h"
#include "engine/media/TrailRenderer.h"

namespace engine {

/// One particle of a burst at some moment.
struct Particle {
    Vec3 position;
    float size;
    /// 1 when the burst starts, fading to 0 at the end of its lifetime.
    float alpha;
};

/// The particles of `burst` `age` seconds of game time after it began at `origin`. Each
/// particle flies out in its own direction, fixed by `seed` and its index, slowing down as
/// it ages. Empty when `age` is outside the lifetime.
std::vector<Particle> burstParticles(const ParticleBurst& burst, Vec3 origin, double age,
                                     std::uint64_t seed);

/// Appends a square of `size` facing the camera (whose right and up are `right`, `up`),
/// centred at `center`, to `out` as two triangles.
void addBillboard(std::vector<BatchVertex>& out, Vec3 center, float size, Vec3 right, Vec3 up,
                  Color color);

/// Appends the ribbon through `points` (oldest first, then `head` when it differs) turned
/// towards `eye`, `endWidth` wide at the oldest point and `startWidth` at the head.
void addTrail(std::vector<BatchVertex>& out, const std::vector<TrailPoint>& points, Vec3 head,
              float startWidth, float endWidth, Color color, Vec3 eye);

}  // namespace engine
