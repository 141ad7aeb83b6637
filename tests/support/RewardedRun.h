#pragma once
// A rewarded video played through the `longshot` command, for the tests of each host.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/Command.h"

namespace test {

/// One run: the host options, the answer the host must send (empty: none) and whether the
/// reward is paid.
struct RewardedRun {
    std::string options;
    std::string answer;
    bool paid;
};

/// Each run opens the menu's locked skin offer, says Yes, and checks the host's answer, the
/// reward and the time scale in the trace.
inline void checkRewardedVideoRuns(const std::string& binary, const std::filesystem::path& dir,
                                   const std::vector<RewardedRun>& runs) {
    const auto input = dir / "unlock.input";
    std::ofstream(input) << "1.0 click Canvas/GoldenRifleSkin/UnlockButton\n"
                            "1.5 click AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes\n";
    const auto tracePath = dir / "rewarded.jsonl";
    for (const RewardedRun& c : runs) {
        std::filesystem::remove_all(dir / "data");
        const std::string cmd = binary + " play --headless --scene 1 --seconds 9 " + c.options +
                                " --data-dir " + (dir / "data").string() + " --input " +
                                input.string() + " --trace " + tracePath.string();
        const auto [code, out] = test::runCommand(cmd);
        ASSERT_EQ(code, 0) << cmd << "\n" << out;

        std::ifstream in(tracePath, std::ios::binary);
        std::vector<std::string> messages, scales;
        bool asked = false, paid = false;
        for (std::string line; std::getline(in, line);) {
            if (line.find(R"("ev":"hostMessage")") != std::string::npos) messages.push_back(line);
            if (line.find(R"("ev":"timeScale")") != std::string::npos) scales.push_back(line);
            asked = asked || line.find(R"("ev":"host","call":"ADShowReward","arg":"Reward",)"
                                       R"("delivered":true)") != std::string::npos;
            paid = paid || line.find(R"("ev":"store","key":"GoldenRifleSkin","value":1)") !=
                               std::string::npos;
        }
        EXPECT_TRUE(asked) << c.options;
        if (c.answer.empty()) {
            EXPECT_TRUE(messages.empty()) << c.options;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.options;
            EXPECT_NE(messages[0].find(R"("target":"AdEmpty","op":"ReceiveRewardFromAndroid",)"
                                       R"("arg":")" +
                                       c.answer + "\""),
                      std::string::npos)
                << messages[0];
        }
        EXPECT_EQ(paid, c.paid) << c.options;
        // The game pauses for the video and goes on only when an answer comes.
        ASSERT_FALSE(scales.empty()) << c.options;
        EXPECT_NE(scales.back().find(c.answer.empty() ? R"("value":0.0)" : R"("value":1.0)"),
                  std::string::npos)
            << c.options << ": " << scales.back();
    }
}

}  // namespace test
