/*
 * Turns the hint on in start() and hides it from a single routine begun by the first update();
 * waiting_ stays true afterwards, so later frames start no other.
 */
#include "game/flow/detail/info.h"

#include "engine/core/Runtime.h"

void info::describe(engine::Schema<info>& s) {
    s.field("startinfo", &info::startinfo).required();
}

void info::start() {
    startinfo->setActive(true);
}

void info::update() {
    if (waiting_) return;
    waiting_ = true;
    startRoutine(hideLater());
}

engine::Routine info::hideLater() {
    co_await engine::wait(2);
    startinfo->setActive(false);
}
