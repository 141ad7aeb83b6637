#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/World.h"

namespace {

// Each level is won from the moment it loads by the script named after its build index.
TEST(LevelScripts, EveryScriptedLevelIsWonAndNeverLost) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-levels-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto scripts = std::filesystem::path(LONGSHOT_SOURCE_DIR) / "tests/levels";
    int played = 0;
    for (int index = 2; index <= 26; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.input", index);
        if (!std::filesystem::exists(scripts / name)) continue;
        ++played;
        const auto trace = dir / (std::string(name) + ".jsonl");
        const std::string cmd =
            std::string(LONGSHOT_BINARY) + " play --headless --seconds 24 --scene " +
            std::to_string(index) + " --data-dir " + (dir / "data").string() + " --input " +
            (scripts / name).string() + " --trace " + trace.string() + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(trace);
        std::stringstream text;
        text << in.rdbuf();
        const std::string t = text.str();
        EXPECT_NE(t.find(R"("ev":"active","path":"Canvas/Win","value":true)"), std::string::npos)
            << name;
        EXPECT_EQ(t.find(R"("ev":"active","path":"Canvas/GameOver","value":true)"),
                  std::string::npos)
            << name;
    }
    EXPECT_EQ(played, 25) << "every level of the campaign has its winning script";
    std::filesystem::remove_all(dir);
}

}  // namespace
