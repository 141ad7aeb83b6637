/*
 * Records where a moving object has been as a list of timed points, which lateUpdate trims at the
 * old end and extends at the new one.
 */
#include "engine/media/TrailRenderer.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "engine/core/Runtime.h"

namespace engine {

void TrailRenderer::lateUpdate() {
    const double now = gameObject().runtime().time().time();
    // Points are appended in time order, so the first one young enough splits the list. With time
    // 5 and now 12, a point at 6.5 goes and one at 7 stays.
    const auto firstKept = std::find_if(points_.begin(), points_.end(), [&](const TrailPoint& p) {
        return now - p.time <= double(time);
    });
    points_.erase(points_.begin(), firstKept);
    // Comes after the trimming, so a trail that stopped emitting still fades away.
    if (!emitting || !(time > 0.f)) return;
    const Vec3 here = transform().position();
    // Measured from the newest recorded point, not from the last frame, so slow movement adds up
    // until it counts.
    if (points_.empty() || distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::onEnable() {
    EnabledList<TrailRenderer>::enabled(*this);
}

void TrailRenderer::onDisable() {
    EnabledList<TrailRenderer>::disabled(*this);
}

void TrailRenderer::describe(Schema<TrailRenderer>& s) {
    s.field("time", &TrailRenderer::time);
    s.field("startWidth", &TrailRenderer::startWidth);
    s.field("endWidth", &TrailRenderer::endWidth);
    s.field("color", &TrailRenderer::color);
    s.field("emitting", &TrailRenderer::emitting);
    s.field("minVertexDistance", &TrailRenderer::minVertexDistance);
    s.method("clear", &TrailRenderer::clear);
    s.disallowMultiple();
    s.check([](const TrailRenderer& t, std::vector<std::string>& problems) {
        if (!(t.time >= 0.f)) problems.push_back("time must not be negative");
        if (!(t.startWidth >= 0.f && t.endWidth >= 0.f))
            problems.push_back("startWidth and endWidth must not be negative");
        if (!(t.minVertexDistance >= 0.f))
            problems.push_back("minVertexDistance must not be negative");
    });
}

}  // namespace engine
