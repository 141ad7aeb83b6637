#pragma once

namespace engine {
class Registry;
}

/// Registers the monetisation components: the ad facade, the unlock and request buttons.
void registerMonetisationComponents(engine::Registry& registry);
/// Puts the class-wide monetisation fields back to their values at program start.
void resetMonetisationState();
