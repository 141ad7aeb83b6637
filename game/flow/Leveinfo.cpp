#include "game/flow/Leveinfo.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

void Leveinfo::describe(engine::Schema<Leveinfo>& s) {
    s.field("info", &Leveinfo::info).required();
    s.field("panel", &Leveinfo::panel).required();
    // After every other start step, so that the rifle's time scale of 1 does not undo the pause.
    s.startPriority(1000);
}

void Leveinfo::start() {
    info->setActive(true);
    panel->setActive(true);
    engine::time().setTimeScale(0.f);
}

void Leveinfo::update() {
    if (!engine::input().getMouseButtonDown(0)) return;
    info->setActive(false);
    panel->setActive(false);
    engine::time().setTimeScale(1.f);
}
