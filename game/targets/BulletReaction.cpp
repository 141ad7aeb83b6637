/*
 * Keeps one process-wide table pairing a test for a component type with the reaction that type
 * declares, and answers a query with the strongest reaction whose test passes. Types must be
 * registered before the query, because an unregistered one counts as ignoring bullets.
 */
#include "game/targets/BulletReaction.h"

#include <algorithm>
#include <vector>

namespace {

struct Declared {
    bool (*carries)(const engine::GameObject&);
    BulletReaction reaction;
};

// Filled as the target types are registered, the same for every runtime of the process.
std::vector<Declared>& declared() {
    static std::vector<Declared> table;
    return table;
}

}  // namespace

void detail::noteBulletReaction(bool (*carries)(const engine::GameObject&),
                                BulletReaction reaction) {
    auto& table = declared();
    const auto same = [carries](const Declared& d) { return d.carries == carries; };
    // The test's address identifies the type, so registering a type again adds no second row.
    if (std::none_of(table.begin(), table.end(), same)) table.push_back({carries, reaction});
}

BulletReaction bulletReactionOf(const engine::GameObject& o) {
    BulletReaction strongest = BulletReaction::Ignores;
    // The enumerators' order is the ranking: once Breaks is found, further Breaks rows are skipped
    // without a component lookup, while SetsOff and Stops are still tested.
    for (const Declared& d : declared())
        if (d.reaction > strongest && d.carries(o)) strongest = d.reaction;
    return strongest;
}
