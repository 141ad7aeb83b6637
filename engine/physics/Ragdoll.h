#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Rigidbody;
template <class T>
class Schema;

/// A body that falls as a person does: its children are the parts, each a rigid body held to
/// its neighbour by a `Joint`. Spawned in place of a figure, it takes the figure's pose part by
/// part and the push of what killed it; then the simulation lets it fall and come to rest.
/// Once no part has gone anywhere for `kQuietWindows` windows of `kRestWindow` seconds, the
/// parts are put to sleep together: a body lying on the ground twitching at a joint's limit
/// would otherwise keep the solver busy for the rest of the level.
class Ragdoll final : public Component {
  public:
    /// Seconds of game time between two looks at where the parts are.
    static constexpr float kRestWindow = 0.25f;
    /// A part whose reach (the box around its colliders) moved less than this many units in a
    /// window stood still in it.
    static constexpr float kRestDistance = 0.04f;
    /// Windows in a row in which every part stood still before the body is put to sleep.
    static constexpr int kQuietWindows = 1;

    /// Puts each part at the world pose of the object of the same name in `figure`'s subtree;
    /// a part without a namesake keeps its place.
    void matchPose(const GameObject& figure);
    /// Sets every part moving with `velocity`, parts above the hips faster than those below,
    /// so that a push at the chest topples the body.
    void push(Vec3 velocity);
    /// The parts' rigid bodies.
    std::vector<Rigidbody*> parts() const;
    /// True when no part moves faster than `speed` units a second.
    bool atRest(float speed = 0.1f) const;
    /// True while every part sleeps.
    bool settled() const;

    void fixedUpdate() override;

    static void describe(Schema<Ragdoll>& s);

  private:
    std::vector<Bounds> samples_;
    float sinceLook_ = 0.f;
    int quiet_ = 0;
};

}  // namespace engine
