#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/RewardedRun.h"

namespace {

TEST(HostCommand, TheJvmHostAnswersAScriptedRewardedVideoAsItsOptionsSay) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-jvm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    test::checkRewardedVideoRuns(
        LONGSHOT_BINARY, dir,
        {{"--host jvm", "Reward", true},
         {"--host jvm --reward-answer fail", "fail", false},
         {"--host jvm --reward-answer never", "", false},
         {"--host jvm --platform OPPO --enable-ad false", "Reward", true}});
    std::filesystem::remove_all(dir);
}

}  // namespace
