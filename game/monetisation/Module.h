#pragma once

namespace engine {
class Registry;
}

/// Registers the monetisation components: the ad facade, the unlock and request buttons, and
/// the panels beside the facade (the chest shake, the pause and skip panel, the privacy lists,
/// the cross-promotion placeholders and the placement displays).
void registerMonetisationComponents(engine::Registry& registry);
/// Puts the class-wide monetisation fields back to their values at program start.
void resetMonetisationState();
