#pragma once
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

/// One recorded point of a trail: where the object was and when (game time).
struct TrailPoint {
    Vec3 position;
    double time;
};

/// A ribbon behind a moving object. While emitting it records the object's world position
/// after each frame's late update; points older than `time` seconds of game time drop off.
class TrailRenderer : public Component {
  public:
    /// Seconds a point stays on the trail.
    float time = 5.f;
    /// Width at the head (newest point) and at the tail (oldest point).
    float startWidth = 1.f;
    float endWidth = 0.f;
    Color color{1.f, 1.f, 1.f, 1.f};
    /// False: no new points are added; the recorded ones still age and drop off.
    bool emitting = true;
    /// A new point is added once the object moved this far from the newest one.
    float minVertexDistance = 0.1f;

    /// The recorded points, oldest first.
    const std::vector<TrailPoint>& points() const { return points_; }
    /// Removes every recorded point.
    void clear() { points_.clear(); }

    /// Drops aged points, then records the position when emitting.
    void lateUpdate() override;

    /// Joins and leaves the runtime's list of the drawn ones.
    void onEnable() override;
    void onDisable() override;

    static void describe(Schema<TrailRenderer>& s);

  private:
    std::vector<TrailPoint> points_;
};

}  // namespace engine
