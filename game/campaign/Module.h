#pragma once

namespace engine {
class Registry;
}

/// Registers the campaign's own components: the boot forwarder.
void registerCampaignComponents(engine::Registry& registry);
