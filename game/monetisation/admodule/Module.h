#pragma once

namespace engine {
class Registry;
}

/// Registers the chest offer: its manager and its panels.
void registerAdModuleComponents(engine::Registry& registry);
/// Forgets the registered chest manager (a fresh run).
void resetAdModuleState();
