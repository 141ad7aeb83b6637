#pragma once

namespace engine {
class Registry;
}

/// Registers the level-flow components: scenes and progression, level state, panels, audio.
void registerFlowComponents(engine::Registry& registry);
/// Puts the class-wide level flags back to their values at program start.
void resetFlowState();
