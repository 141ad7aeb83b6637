#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <regex>
#include <sstream>

namespace {

// The bot plays every level of the build list through the input path with the script named
// after its build index (tests/levels/levelNN.input), from the moment the level loads.
TEST(LevelScripts, TheBotWinsEveryLevelWithAtMostSixOfItsEightBullets) {
    const std::string cmd = std::string(LONGSHOT_BINARY) + " bot 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = ::pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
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
