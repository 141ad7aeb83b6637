#pragma once
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {

/// A number as content writes it: "0.5", "-1", "nan".
inline std::string numberText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

/// A vector as content writes it: "[0, 1, 1]".
inline std::string vectorText(Vec3 v) {
    return "[" + numberText(v.x) + ", " + numberText(v.y) + ", " + numberText(v.z) + "]";
}

/// "" when `v` is finite and greater than 0, else "`name` must be greater than 0 (got `v`)".
inline std::string mustBePositive(std::string_view name, float v) {
    if (v > 0.f && std::isfinite(v)) return {};
    return std::string(name) + " must be greater than 0 (got " + numberText(v) + ")";
}

/// "" when `v` is finite and not negative, else "`name` must not be negative (got `v`)".
inline std::string mustNotBeNegative(std::string_view name, float v) {
    if (v >= 0.f && std::isfinite(v)) return {};
    return std::string(name) + " must not be negative (got " + numberText(v) + ")";
}

/// "" when every part of `v` is finite, else "`name` must be finite (got `v`)".
inline std::string mustBeFinite(std::string_view name, Vec3 v) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return {};
    return std::string(name) + " must be finite (got " + vectorText(v) + ")";
}

/// The first non-empty problem of `checks`, in order, or "" when there is none.
inline std::string firstProblem(std::initializer_list<std::string> checks) {
    for (const std::string& c : checks)
        if (!c.empty()) return c;
    return {};
}

}  // namespace engine
