#pragma once
#include <cstdio>
#include <string>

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

}  // namespace engine::detail
