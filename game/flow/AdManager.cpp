/*
 * Loads build index 1 on start and has no authored fields.
 */
#include "game/flow/AdManager.h"

#include "engine/core/Runtime.h"

void AdManager::describe(engine::Schema<AdManager>&) {}

void AdManager::start() {
    engine::scenes().load(1);
}
