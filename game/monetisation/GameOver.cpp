/*
 * Logs the game's end and asks the facade for an interstitial at each enabling.
 */
#include "game/monetisation/detail/GameOver.h"

#include "engine/core/Runtime.h"
#include "game/monetisation/AdEmpty.h"

void GameOver::describe(engine::Schema<GameOver>&) {}

void GameOver::onEnable() {
    engine::log().info("游戏结束");
    if (AdEmpty* facade = AdEmpty::Instance.get()) facade->ADShowChaPing();
}
