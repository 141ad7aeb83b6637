/*
 * Makes the boot forwarder known to the registry as "AdManager".
 */
#include "game/campaign/Module.h"

#include "engine/content/Schema.h"
#include "game/campaign/AdManager.h"

void registerCampaignComponents(engine::Registry& r) {
    engine::registerComponent<AdManager>(r, "AdManager");
}
