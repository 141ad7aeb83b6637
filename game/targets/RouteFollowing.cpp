/*
 * Moves an object one step along a looping list of points, with the caller keeping the index
 * between frames.
 */
#include "game/targets/detail/RouteFollowing.h"

#include "engine/core/Runtime.h"

void followRoute(engine::GameObject& mover, engine::Rigidbody* body,
                 const std::vector<engine::Ref<engine::GameObject>>& route, int& current,
                 float speed, RouteStyle style) {
    if (route.empty()) return;
    // Recovers from an index left outside a route that has become shorter.
    if (current < 0 || current >= int(route.size())) current = 0;
    engine::GameObject* point = route[std::size_t(current)].get();
    // An unset point holds the mover in place, since the index does not advance.
    if (!point) return;
    const engine::Vec3 from = mover.transform().position();
    const engine::Vec3 to = point->transform().position();
    if (engine::distance(from, to) > kRouteArrival) {
        // At speed 2 and a frame of 0.02 seconds the step is 0.04 units, and it never passes the
        // point.
        const engine::Vec3 next = engine::moveTowards(from, to, speed * engine::time().deltaTime());
        if (body)
            body->movePosition(next);
        else
            mover.transform().setPosition(next);
        // Looking from where the step began keeps the heading defined on the step that arrives.
        if (style.facePoint) mover.transform().setRotation(engine::lookRotation(to - from));
        return;
    }
    // With three points, index 2 is followed by 0.
    current = (current + 1) % int(route.size());
}
