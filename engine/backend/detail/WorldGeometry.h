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
    /// The burst's colour at this age (alpha not yet faded).
    Color color{1.f};
    /// Which way it moves now (unit length; zero at rest).
    Vec3 heading{0.f};
};

/// The particles of `burst` `age` seconds of game time after it began at `origin`, its +Z
/// turned by `rotation`. Each particle flies out in its own direction within the burst's
/// spread, fixed by `seed` and its index, slowing down as it ages and falling by its gravity.
/// Empty when `age` is outside the lifetime.
std::vector<Particle> burstParticles(const ParticleBurst& burst, Vec3 origin, double age,
                                     std::uint64_t seed, Quat rotation = Quat(1.f, 0.f, 0.f, 0.f));

/// Appends a streak from `tail` to `head`, `width` across, turned towards `eye`.
void addStreak(std::vector<BatchVertex>& out, Vec3 tail, Vec3 head, float width, Vec3 eye,
               Color color);

/// Appends a square of `size` facing the camera (whose right and up are `right`, `up`),
/// centred at `center`, to `out` as two triangles.
void addBillboard(std::vector<BatchVertex>& out, Vec3 center, float size, Vec3 right, Vec3 up,
                  Color color);

/// Appends the ribbon through `points` (oldest first, then `head` when it differs) turned
/// towards `eye`, `endWidth` wide at the oldest point and `startWidth` at the head.
void addTrail(std::vector<BatchVertex>& out, const std::vector<TrailPoint>& points, Vec3 head,
              float startWidth, float endWidth, Color color, Vec3 eye);

}  // namespace engine
