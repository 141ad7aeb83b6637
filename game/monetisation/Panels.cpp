/*
 * Registers the privacy-list module and its opener, and clears the module's class-wide reference
 * on reset.
 */
#include "game/monetisation/Panels.h"

#include "engine/content/Schema.h"
#include "game/monetisation/ExtraInfoModule.h"

void registerPanelComponents(engine::Registry& r) {
    engine::registerComponent<ExtraInfoModule>(r, "ExtraInfoModule");
    engine::registerComponent<ExtraInfoOpener>(r, "ExtraInfoOpener");
}

void resetPanelState() {
    ExtraInfoModule::instance.reset();
}
