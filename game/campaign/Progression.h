#pragma once
#include "engine/core/Runtime.h"

/// Build indexes of the scene layout: boot, menu, then the levels in play order.
inline constexpr int kBootScene = 0;
inline constexpr int kMenuScene = 1;
inline constexpr int kFirstLevel = 2;
inline constexpr int kLastLevel = 26;

/// Store key of the next level to play.
inline constexpr const char* kLevelKey = "level";

/// The level after build index `current`; the campaign wraps from the last level to the first.
inline int nextLevelAfter(int current) {
    return current >= kLastLevel ? kFirstLevel : current + 1;
}

/// The level the start button enters for a stored value (absent: the first level). A value
/// outside the levels starts the first one: above them it is from an older campaign, and below
/// them (the boot or menu scene) it would send the player back to the menu for ever.
inline int levelToStart(int stored) {
    return stored > kLastLevel || stored < kFirstLevel ? kFirstLevel : stored;
}

/// `level` when the build holds that scene; otherwise the first level, so that a campaign with
/// scenes still to come never leaves the player stuck on a win panel or in the menu.
inline int playableLevel(int level) {
    const int count = int(engine::scenes().buildList().size());
    if (level >= 0 && level < count) return level;
    engine::log().warning("Level " + std::to_string(level) +
                          " is not in this build; playing level " + std::to_string(kFirstLevel));
    return kFirstLevel;
}
