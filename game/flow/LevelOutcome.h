#pragma once

/// Where the current level stands; keeps the loss by ammunition to one sequence per level and
/// away from a won level.
enum class LevelOutcome {
    Playing,
    AmmoLossPending,  // out of bullets with enemies left: the game-over panel is 3 s away
    Won,
    Lost,
};
