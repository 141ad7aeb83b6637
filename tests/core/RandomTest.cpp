/*
 * Checks that a seeded Random repeats its sequence and keeps to its bounds, and that newGuid turns
 * its draws into distinct version 4 GUID texts.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "engine/core/Guid.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        const float fa = a.range(-2.f, 3.f);
        EXPECT_EQ(fa, b.range(-2.f, 3.f));
        differs = differs || fa != c.range(-2.f, 3.f);
        EXPECT_GE(fa, -2.f);
        EXPECT_LE(fa, 3.f);
        const int n = a.range(0, 3);
        EXPECT_EQ(n, b.range(0, 3));
        // The draw is thrown away, but c must draw as often as a and b, or its next float would
        // come from another place in the sequence.
        c.range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3) << "the upper end of an integer range is excluded";
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.range(5, 5), 5);
}

TEST(RandomTest, IntegerRangeHitsEveryValue) {
    Random r(7);
    std::set<int> seen;
    // With 200 draws over three values a miss is practically impossible, and the fixed seed makes
    // each run draw the same numbers.
    for (int i = 0; i < 200; ++i) seen.insert(r.range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST(RandomTest, GuidHasTheHyphenatedLowerCaseForm) {
    Random r(1);
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string g = newGuid(r);
        EXPECT_EQ(g.size(), 36u);
        EXPECT_TRUE(std::regex_match(g, form)) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
