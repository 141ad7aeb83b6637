#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>
#include "tests/support/Command.h"

namespace {

// A player's first level from the menu with the desktop host, which stands for the device:
// the start button, the chest tapped to its video, the shot that wins, the video's reward, the
// notice, the next level. The host sees the requests in the order the player meets them.
TEST(WholeLevel, TheHostIsAskedInThePlayersOrderFromTheMenuToTheNextLevel) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-whole-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        std::ofstream script(dir / "run.input");
        script << "0.5 click Canvas/StartButton\n1.2 press 900 200\n1.3 release\n"
                  "2.0 press 640 300\n2.2 move 0 -21.6\n2.4 release\n";
        for (int i = 0; i < 12; ++i)
            script << 2.6 + 0.05 * i << " click AdModule/ChestPanel_H/Chest\n";
        script << "9.6 click AdModule/ChestPanel_H/Tip/Window/OkButton\n"
                  "10.0 click Canvas/Win/NextButton\n";
    }
    const std::string cmd = std::string(LONGSHOT_BINARY) +
                            " play --headless --host desktop --seconds 10.5 --data-dir " +
                            (dir / "data").string() + " --input " + (dir / "run.input").string() +
                            " --trace " + (dir / "t.jsonl").string();
    const auto [code, out] = test::runCommand(cmd);
    ASSERT_EQ(code, 0) << out;

    std::vector<std::string> seen;
    std::ifstream trace(dir / "t.jsonl");
    for (std::string line; std::getline(trace, line);) {
        const auto e = nlohmann::json::parse(line);
        const std::string ev = e["ev"];
        if (ev == "host") {
            std::string call = e["call"];
            if (e["arg"].is_string()) call += ":" + e["arg"].get<std::string>();
            seen.push_back(call);
        } else if (ev == "hostMessage") {
            seen.push_back("result:" + e["arg"].get<std::string>());
        } else if (ev == "scene") {
            seen.push_back("scene " + std::to_string(e["index"].get<int>()));
        } else if (ev == "active" && e["value"] == true) {
            const std::string path = e["path"];
            if (path == "AdModule/ChestPanel_H" || path == "AdModule/ChestPanel_H/Tip" ||
                path == "Canvas/Win")
                seen.push_back(path);
        }
    }
    const std::vector<std::string> expected = {
        "scene 0",
        "scene 1",
        "ADShowNative",  // the start button, before the level loads
        "scene 2",
        "AdModule/ChestPanel_H",      // 1 s of game time into the level
        "ADShowReward:宝箱激励",      // the bar reached a quarter
        "ADShowChaPing",              // the win, at once
        "Canvas/Win",                 // 2 s later
        "result:Reward",              // the video ends
        "AdModule/ChestPanel_H/Tip",  // the chest opened: two bullets and the notice
        "ADShowNative",               // the next-level button, before the scene change
        "scene 3",
    };
    EXPECT_EQ(seen, expected);
    std::filesystem::remove_all(dir);
}

}  // namespace
