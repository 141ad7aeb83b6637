/*
 * Draws one index on start, activates that candidate and switches the others off.
 */
#include "game/flow/JieZou.h"

#include "engine/core/Runtime.h"

void JieZou::describe(engine::Schema<JieZou>& s) {
    s.field("childs", &JieZou::childs);
}

void JieZou::start() {
    if (childs.empty()) return;
    const int chosen = engine::random().range(0, int(childs.size()));
    // An unset reference still takes part in the draw; if it is chosen, every candidate ends up
    // hidden.
    for (int i = 0; i < int(childs.size()); ++i)
        if (engine::GameObject* c = childs[std::size_t(i)].get()) c->setActive(i == chosen);
}
