/*
 * Makes the chest manager and panel known to the engine's registry by name, and drops the static
 * manager reference, which would otherwise outlast a run.
 */
#include "game/monetisation/admodule/Module.h"

#include "engine/content/Schema.h"
#include "game/monetisation/admodule/AdModuleManager.h"
#include "game/monetisation/admodule/ChestPanel.h"

void registerAdModuleComponents(engine::Registry& r) {
    engine::registerComponent<Orvane::AdModule::AdModuleManager>(r, "AdModuleManager");
    engine::registerComponent<Orvane::AdModule::ChestPanel>(r, "ChestPanel");
}

void resetAdModuleState() {
    Orvane::AdModule::AdModuleManager::instance.reset();
}
