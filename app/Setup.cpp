/*
 * Sets up a runtime with the engine first, then the game.
 */
#include "app/Setup.h"

#include "engine/Engine.h"
#include "game/Game.h"

namespace app {

void installAll(engine::Runtime& runtime, const std::filesystem::path& content) {
    engine::installEngine(runtime, content);
    installGame(runtime);
}

}  // namespace app
