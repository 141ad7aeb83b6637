#pragma once

namespace engine {
class Registry;
}

/// Registers the panels that sit beside the ad facade: the chest offer, the pause and skip
/// panel, the privacy lists, the cross-promotion placeholders and the placement displays.
void registerPanelComponents(engine::Registry& registry);
/// Puts the class-wide fields of those panels back to their values at program start.
void resetPanelState();
