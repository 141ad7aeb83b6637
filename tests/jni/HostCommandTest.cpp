/*
 * Runs the built program with the JVM as its host and checks what comes of it. Two tests pass
 * tables of option strings and expected outcomes to shared helpers, while the last runs the
 * command itself and reads its exit code and output. Each temporary directory carries the process
 * id, so test processes running side by side do not share one.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "tests/support/ChestStartRun.h"
#include "tests/support/RewardedRun.h"

namespace {

TEST(HostCommand, TheJvmHostAnswersAScriptedRewardedVideoAsItsOptionsSay) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-jvm-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The last row turns ads off and still expects the reward: --enable-ad false must not stop a
    // rewarded video.
    test::checkRewardedVideoRuns(
        LONGSHOT_BINARY, dir,
        {{"--host jvm", "Reward", true},
         {"--host jvm --reward-answer fail", "fail", false},
         {"--host jvm --reward-answer never", "", false},
         {"--host jvm --platform OPPO --enable-ad false", "Reward", true}});
    std::filesystem::remove_all(dir);
}

TEST(HostCommand, WithTheJvmHostsEnableADFalseTheLevelStartOffersNoChest) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("longshot-jvm-chest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    test::checkChestStartRuns(
        LONGSHOT_BINARY, dir,
        {{"--host jvm --enable-ad false", false}, {"--host jvm --enable-ad true", true}});
    std::filesystem::remove_all(dir);
}

TEST(HostCommand, AJavaRuntimeThatCannotBeLoadedIsOneLineAndAFailedRun) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-nojvm-" + std::to_string(::getpid()));
    // The directory has not been created, so the library path names nothing. 2>&1 brings the error
    // text into out.
    const auto [code, out] = test::runCommand(
        "LONGSHOT_JVM=" + (dir / "libjvm.so").string() + " " + LONGSHOT_BINARY +
        " play --headless --frames 1 --host jvm --data-dir " + (dir / "data").string() + " 2>&1");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("longshot play: --host jvm: the Java runtime " +
                       (dir / "libjvm.so").string() + " cannot be loaded ("),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("scene 0"), std::string::npos) << "no frame runs without the host";
}

}  // namespace
