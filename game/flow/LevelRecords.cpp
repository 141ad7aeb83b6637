/*
 * Keeps each level's progress as integers in the store, under a prefix plus the build index, and
 * works out the stars of a win. Bullets and stars are compared and saved separately, so a worse
 * win later never lowers either.
 */
#include "game/flow/LevelRecords.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Runtime.h"
#include "game/campaign/Progression.h"

std::string levelKey(const char* prefix, int buildIndex) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", buildIndex);
    return std::string(prefix) + digits;
}

int levelNumber(int buildIndex) {
    return buildIndex - 1;
}

std::string levelNumberText(int buildIndex) {
    return "第 " + std::to_string(levelNumber(buildIndex)) + " 关";
}

int starsFor(int bullets, int par) {
    // With a par of 3, up to 3 bullets earn three stars, 4 or 5 earn two, and 6 or more earn one.
    if (bullets <= par) return 3;
    if (bullets <= par + 2) return 2;
    return 1;
}

void markReached(int buildIndex) {
    const std::string key = levelKey(kReachedPrefix, buildIndex);
    if (engine::store().getInt(key, 0) != 1) engine::store().setInt(key, 1);
}

bool isReached(int buildIndex) {
    if (buildIndex == kFirstLevel) return true;
    // `levelToStart` turns a stored value outside the levels into the first level.
    if (buildIndex == levelToStart(engine::store().getInt(kLevelKey, kFirstLevel))) return true;
    return engine::store().getInt(levelKey(kReachedPrefix, buildIndex), 0) == 1;
}

int recordWin(int buildIndex, int bullets, int par) {
    const int stars = starsFor(bullets, par);
    engine::Store& store = engine::store();
    const std::string bestKey = levelKey(kBestBulletsPrefix, buildIndex);
    // The key test lets the first win through: against the default of 0, no positive count would
    // be lower.
    if (!store.hasKey(bestKey) || bullets < store.getInt(bestKey, 0))
        store.setInt(bestKey, bullets);
    const std::string starsKey = levelKey(kStarsPrefix, buildIndex);
    if (stars > store.getInt(starsKey, 0)) store.setInt(starsKey, stars);
    return stars;
}

int storedStars(int buildIndex) {
    return std::clamp(engine::store().getInt(levelKey(kStarsPrefix, buildIndex), 0), 0, 3);
}

int bestBullets(int buildIndex) {
    return engine::store().getInt(levelKey(kBestBulletsPrefix, buildIndex), -1);
}
