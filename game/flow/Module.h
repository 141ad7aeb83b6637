#pragma once

namespace engine {
class Registry;
class Runtime;
}  // namespace engine

/// Registers the level-flow components: scenes and progression, level state, panels, audio.
void registerFlowComponents(engine::Registry& registry);
/// Makes the runtime's audio obey the player's music and sound settings.
void configureFlowAudio(engine::Runtime& runtime);
/// Puts the class-wide level flags back to their values at program start.
void resetFlowState();
