#pragma once

namespace engine {
class Runtime;
}

/// Registers every game component type with `runtime`.
void installGame(engine::Runtime& runtime);
/// Puts every class-wide game field back to its value at program start (a fresh run).
void resetGameState();
