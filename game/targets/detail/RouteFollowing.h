#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

/// How a mover travels its route; the movers differ only in these.
struct RouteStyle {
    bool facePoint = false;  // turn at once to look at the point being walked to
};

/// A point counts as reached at this distance or less.
inline constexpr float kRouteArrival = 0.1f;

/// One frame of route following for `mover`: walks towards `route[current]` at `speed` with a
/// kinematic move of `body` (the transform when there is none), or takes the next point of the
/// closed loop without moving once it is within reach. An empty route does nothing.
void followRoute(engine::GameObject& mover, engine::Rigidbody* body,
                 const std::vector<engine::Ref<engine::GameObject>>& route, int& current,
                 float speed, RouteStyle style);
