/*
 * Advances one 64-bit state per `next` call and builds the floats, integers and points on its
 * 32-bit results, so the number of draws made before decides what a later call returns.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

// PCG32 (O'Neill): small, fast and the same sequence on every platform.
void Random::setSeed(std::uint64_t seed) {
    state_ = 0;
    // Forced odd, which the generator needs for its full period.
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    next();
}

std::uint32_t Random::next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::value() {
    return float(double(next()) / 4294967295.0);
}

float Random::range(float min, float max) {
    return min + (max - min) * value();
}

int Random::range(int min, int max) {
    if (max <= min) return min;
    const auto span = std::uint64_t(std::int64_t(max) - std::int64_t(min));
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % span);
    // With a span of 10 the limit is 4294967290, so the six highest draws are repeated.
    std::uint64_t r;
    do r = next();
    while (r >= limit);
    return int(std::int64_t(min) + std::int64_t(r % span));
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        // Points in the cube's corners are redrawn, so the number of draws varies.
        Vec3 p{range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

}  // namespace engine
