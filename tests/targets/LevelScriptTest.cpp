#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <regex>
#include <sstream>
#include "tests/support/Command.h"

namespace {

// The bot plays every level of the build list through the input path with the script named
// after its build index (tests/levels/levelNN.input), from the moment the level loads.
TEST(LevelScripts, TheBotWinsEveryLevelWithAtMostSixOfItsEightBullets) {
    const auto [code, out] = test::runCommand(std::string(LONGSHOT_BINARY) + " bot");
    EXPECT_EQ(code, 0) << out;
    const std::regex line(R"(^level (\d+) \S+: (.*)$)");
    std::istringstream lines(out);
    int levels = 0;
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, line)) continue;
        ++levels;
        std::smatch shots;
        const std::string verdict = m[2];
        ASSERT_TRUE(std::regex_match(
            verdict, shots,
            std::regex(R"(won with (\d) shots? fired(, the chest opened \(\+2 bullets\))?)")))
            << l;
        EXPECT_LE(std::stoi(shots[1]), 6) << l;
    }
    EXPECT_EQ(levels, 25) << out;
}

}  // namespace
