#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Rigidbody;
template <class T>
class Schema;

/// A body that falls as a person does: its children are the parts, each a rigid body held to
/// its neighbour by a `Joint`. Spawned in place of a figure, it takes the figure's pose part by
/// part and the push of what killed it; then the simulation lets it fall and come to rest.
class Ragdoll final : public Component {
  public:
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

    static void describe(Schema<Ragdoll>& s);
};

}  // namespace engine
