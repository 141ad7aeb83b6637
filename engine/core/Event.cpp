/*
 * Fires an event: the bindings from content first, each looked up by method name on its live
 * target, then the run-time listeners.
 */
#include "engine/core/Event.h"

#include "engine/core/ComponentType.h"

namespace engine {

void Event::invoke() {
    // Works on a copy, so a called method may change the list during the loop.
    const auto calls = authored;
    for (const AuthoredCall& call : calls) {
        Component* target = call.target.get();
        if (!target) continue;
        auto it = target->type().methods.find(call.method);
        if (it != target->type().methods.end()) it->second(*target);
    }
    runtime_.invoke();
}

}  // namespace engine
