/*
 * Computes particles and camera-facing triangles for effects in the world. Particles are worked
 * out afresh from age and seed with no stored state, so equal arguments give an equal burst and
 * skipped frames do not alter its course. The other functions append to the caller's list, two
 * triangles for each quad, and leave what is already there.
 */
#include "engine/backend/detail/WorldGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// A well-mixed 64-bit value from `x` (splitmix64's finaliser).
std::uint64_t mix(std::uint64_t x) {
    // Without this addition an input of 0 would come out as 0. The arithmetic wraps at 64 bits by
    // design of the unsigned type.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

float unit(std::uint64_t bits) {
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and 1 is
    // never reached.
    return float(bits >> 40) / float(1ull << 24);
}

}  // namespace

std::vector<Particle> burstParticles(const ParticleBurst& burst, Vec3 origin, double age,
                                     std::uint64_t seed, Quat rotation) {
    std::vector<Particle> out;
    const float life = burst.lifetime;
    // The negated comparisons also turn away NaN, which would pass plain `<` tests.
    if (!(age >= 0.0) || !(life > 0.f) || age >= double(life)) return out;
    const float t = float(age) / life;
    // Covered distance grows like 1 - (1 - t)^2: fast at first, at rest at the end.
    const float travel = burst.speed * life * 0.5f * (1.f - (1.f - t) * (1.f - t));
    // The rate at which `travel` grows with age. At speed 10 and lifetime 2, halfway through,
    // travel is 10 * 2 * 0.5 * 0.75 = 7.5 and pace is 5.
    const float pace = burst.speed * (1.f - t);
    const float jitter = std::clamp(burst.jitter, 0.f, 1.f);
    const float fall = 0.5f * burst.gravity * float(age) * float(age);
    // z of a direction runs from 1 (straight along +Z) down to the cone's rim.
    const float rim = std::cos(glm::radians(std::clamp(burst.spread, 0.f, 180.f)));
    // A negative red or alpha in the end colour means that the colour stays as it started.
    const bool fades = burst.endColor.x >= 0.f && burst.endColor.w >= 0.f;
    const Color color = fades ? glm::mix(burst.color, burst.endColor, t) : burst.color;
    const float grown = 1.f + (burst.sizeAtEnd - 1.f) * t;
    out.reserve(std::size_t(std::max(0, burst.count)));
    for (int i = 0; i < burst.count; ++i) {
        // Depends only on seed and index, so a particle keeps its direction from frame to frame,
        // and a larger count leaves the earlier ones unchanged.
        const std::uint64_t h = mix(seed * 0x100000001B3ull + std::uint64_t(i));
        // Even steps in z cover equal areas of a sphere, so directions do not crowd around the
        // axis.
        const float z = 1.f - (1.f - rim) * unit(h);
        const float phi = 2.f * std::numbers::pi_v<float> * unit(mix(h));
        const float r = std::sqrt(std::max(0.f, 1.f - z * z));
        const Vec3 dir = rotation * Vec3(r * std::cos(phi), r * std::sin(phi), z);
        const float own = 1.f - jitter * unit(mix(h + 1));
        // With jitter 0.4 sizes vary between 0.8 and 1.2 times, while `own` above only slows,
        // between 0.6 and 1.
        const float scale = 1.f + jitter * (unit(mix(h + 2)) - 0.5f);
        // Gravity is applied after the rotation, so particles fall along world -Y however the
        // burst is turned.
        const Vec3 moving = dir * (pace * own) - Vec3(0.f, burst.gravity * float(age), 0.f);
        const float speed = glm::length(moving);
        out.push_back({origin + dir * travel * own - Vec3(0.f, fall, 0.f),
                       burst.size * grown * scale, 1.f - t, color,
                       speed > 1e-5f ? moving / speed : Vec3(0.f)});
    }
    return out;
}

void addStreak(std::vector<BatchVertex>& out, Vec3 tail, Vec3 head, float width, Vec3 eye,
               Color color) {
    Vec3 side = glm::cross(head - tail, eye - head);
    const float len = glm::length(side);
    // No side direction exists when the streak has no length or points straight at the eye;
    // nothing is added then.
    if (!(len > 1e-8f)) return;
    side *= width * 0.5f / len;
    const BatchVertex a{tail - side, {0.f, 0.5f}, color}, b{tail + side, {1.f, 0.5f}, color},
        c{head + side, {1.f, 0.5f}, color}, d{head - side, {0.f, 0.5f}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

void addBillboard(std::vector<BatchVertex>& out, Vec3 center, float size, Vec3 right, Vec3 up,
                  Color color) {
    // `right` and `up` must have unit length for the quad to measure `size`.
    const Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
    const BatchVertex a{center - r - u, {0.f, 1.f}, color}, b{center + r - u, {1.f, 1.f}, color},
        c{center + r + u, {1.f, 0.f}, color}, d{center - r + u, {0.f, 0.f}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

void addTrail(std::vector<BatchVertex>& out, const std::vector<TrailPoint>& points, Vec3 head,
              float startWidth, float endWidth, Color color, Vec3 eye) {
    std::vector<Vec3> line;
    line.reserve(points.size() + 1);
    for (const TrailPoint& p : points) line.push_back(p.position);
    // A head that sits on the last point would add a segment of no length.
    if (line.empty() || glm::distance(line.back(), head) > 1e-5f) line.push_back(head);
    if (line.size() < 2) return;
    const std::size_t n = line.size();
    std::vector<Vec3> left(n), right(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Uses the neighbours on both sides, or the one there is at an end, so adjoining quads
        // share their edge and bends leave no gaps.
        const Vec3 along = line[std::min(i + 1, n - 1)] - line[i > 0 ? i - 1 : 0];
        Vec3 side = glm::cross(along, eye - line[i]);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : Vec3(0.f, 1.f, 0.f);
        // Points run from oldest to newest: with end width 0 and start width 1, three points get
        // 0, 0.5 and 1.
        const float width = endWidth + (startWidth - endWidth) * float(i) / float(n - 1);
        left[i] = line[i] - side * (width * 0.5f);
        right[i] = line[i] + side * (width * 0.5f);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float v0 = float(i) / float(n - 1), v1 = float(i + 1) / float(n - 1);
        const BatchVertex a{left[i], {0.f, v0}, color}, b{right[i], {1.f, v0}, color},
            c{right[i + 1], {1.f, v1}, color}, d{left[i + 1], {0.f, v1}, color};
        out.insert(out.end(), {a, b, c, a, c, d});
    }
}

}  // namespace engine
