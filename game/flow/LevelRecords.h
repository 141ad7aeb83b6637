#pragma once
#include <string>

/// Store keys of what the player has done in each level, named by build index (two digits).
inline constexpr const char* kStarsPrefix = "Stars_";
inline constexpr const char* kBestBulletsPrefix = "BestBullets_";
inline constexpr const char* kReachedPrefix = "Reached_";

/// `prefix` followed by the build index in two digits ("Stars_02").
std::string levelKey(const char* prefix, int buildIndex);
/// The number a player reads for a level: the build index less one ("第 1 关" for index 2).
int levelNumber(int buildIndex);
/// "第 N 关" for build index N + 1.
std::string levelNumberText(int buildIndex);

/// Stars for a win with `bullets` used: three within `par`, two within par + 2, one otherwise.
int starsFor(int bullets, int par);

/// Marks the level as reached (it has been loaded as a level); writes only the first time.
void markReached(int buildIndex);
/// True when the level may be entered from the map: reached before, the stored next level, or
/// the first level.
bool isReached(int buildIndex);
/// Keeps a win with `bullets` used when it is the level's best: fewer bullets, or more stars
/// than stored. Returns the stars this win earned.
int recordWin(int buildIndex, int bullets, int par);
/// The level's stored stars (0: never won).
int storedStars(int buildIndex);
/// The level's fewest bullets used in a win (-1: never won).
int bestBullets(int buildIndex);

/// How the coming level is entered: set by the menu (start button, map) just before it loads,
/// read by the level's components while its objects are created, cleared once it has started.
struct LevelEntry {
    static inline bool fromMenu = false;
};
