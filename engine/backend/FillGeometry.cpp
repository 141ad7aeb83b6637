#include "engine/backend/detail/FillGeometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

void rectangle(std::vector<Vec2>& out, Vec2 lo, Vec2 hi) {
    out.insert(out.end(), {lo, {hi.x, lo.y}, hi, lo, hi, {lo.x, hi.y}});
}

// Where the ray from the middle at `degrees` clockwise from straight down leaves the square.
Vec2 edgePoint(float degrees) {
    const float a = glm::radians(degrees);
    const Vec2 d(-std::sin(a), -std::cos(a));
    return Vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y)));
}

}  // namespace

std::vector<Vec2> fillTriangles(FillMethod method, float amount) {
    amount = std::clamp(amount, 0.f, 1.f);
    std::vector<Vec2> out;
    if (method == FillMethod::None || amount >= 1.f) {
        rectangle(out, Vec2(0.f), Vec2(1.f));
        return out;
    }
    if (amount <= 0.f) return out;
    switch (method) {
        case FillMethod::Horizontal:
            rectangle(out, Vec2(0.f), {amount, 1.f});
            break;
        case FillMethod::Vertical:
            rectangle(out, Vec2(0.f), {1.f, amount});
            break;
        case FillMethod::Radial360: {
            // The edge is straight between corners, so a fan that stops at each corner is exact.
            const float end = amount * 360.f;
            std::vector<float> angles{0.f};
            for (float corner = 45.f; corner < end; corner += 90.f) angles.push_back(corner);
            angles.push_back(end);
            for (std::size_t i = 0; i + 1 < angles.size(); ++i)
                out.insert(out.end(), {Vec2(0.5f), edgePoint(angles[i]), edgePoint(angles[i + 1])});
            break;
        }
        case FillMethod::None:
            break;
    }
    return out;
}

}  // namespace engine
