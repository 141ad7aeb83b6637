#pragma once
// The level-start chest offer played through the `longshot` command, for the tests of each
// host: with the host's EnableAD false the offer must not show nor use up its once-only key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Command.h"

namespace test {

/// One run: the host options and whether the chest is offered.
struct ChestStartRun {
    std::string options;
    bool offered;
};

/// Each run starts level 1 (build index 2) in an empty data folder and taps the chest; the
/// trace tells whether the panel showed, the key was stored and the panel asked without ads.
inline void checkChestStartRuns(const std::string& binary, const std::filesystem::path& dir,
                                const std::vector<ChestStartRun>& runs) {
    const auto input = dir / "chest.input";
    {
        std::ofstream script(input);
        script << "0.2 press 640 300\n0.3 release\n";  // the briefing's touch
        for (int tap = 0; tap < 30; ++tap)
            script << 1.5 + 0.05 * tap << " click AdModule/ChestPanel_H/Chest\n";
    }
    const auto tracePath = dir / "chest.jsonl";
    for (const ChestStartRun& c : runs) {
        SCOPED_TRACE(c.options);
        std::filesystem::remove_all(dir / "data");
        const std::string cmd = binary + " play --headless --scene 2 --seconds 4 " + c.options +
                                " --data-dir " + (dir / "data").string() + " --input " +
                                input.string() + " --trace " + tracePath.string();
        const auto [code, out] = test::runCommand(cmd);
        ASSERT_EQ(code, 0) << cmd << "\n" << out;
        std::ifstream in(tracePath, std::ios::binary);
        bool shown = false, keyUsed = false, askedWithoutAds = false;
        for (std::string line; std::getline(in, line);) {
            shown = shown || line.find(R"("ev":"active","path":"AdModule/ChestPanel_H",)"
                                       R"("value":true)") != std::string::npos;
            keyUsed = keyUsed ||
                      line.find(R"("key":"HasBeenShowChestPanel","value":1)") != std::string::npos;
            askedWithoutAds = askedWithoutAds || line.find("未启用广告") != std::string::npos;
        }
        EXPECT_EQ(shown, c.offered);
        EXPECT_EQ(keyUsed, c.offered) << "the once-only key is used only by a showing";
        EXPECT_FALSE(askedWithoutAds);
    }
}

}  // namespace test
