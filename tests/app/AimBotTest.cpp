#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/Command.h"

namespace {

using Result = test::CommandResult;

Result run(const std::string& args) {
    return test::runCommand(std::string(LONGSHOT_BINARY) + " " + args);
}

struct AimBotTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("longshot-aim-" + std::to_string(::getpid()));
    AimBotTest() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~AimBotTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(AimBotTest, WinsEveryLevelForSeveralSeedsFiringAtMostSixShots) {
    const auto json = dir / "aim.json";
    const Result r = run("bot --aim --seeds 1-3 --json " + json.string());
    EXPECT_EQ(r.code, 0) << r.out;
    std::ifstream in(json);
    const auto reports = nlohmann::json::parse(in);
    ASSERT_EQ(reports.size(), 3u * 25u);
    for (const auto& report : reports) {
        SCOPED_TRACE(report.dump());
        // A shot bystander loses the level, so every win is also a level with none hit.
        EXPECT_EQ(report["verdict"], "won");
        EXPECT_LE(report["shotsFired"].get<int>(), 6);
        EXPECT_GT(report["secondsToWin"].get<double>(), 0.0);
    }
}

TEST_F(AimBotTest, WinsEveryLevelWithThreeStarsForTheSeedsItsParsComeFrom) {
    const auto json = dir / "stars.json";
    const Result r = run("bot --aim --seeds 1-5 --json " + json.string());
    EXPECT_EQ(r.code, 0) << r.out;
    std::ifstream in(json);
    const auto reports = nlohmann::json::parse(in);
    ASSERT_EQ(reports.size(), 5u * 25u);
    for (const auto& report : reports) {
        SCOPED_TRACE(report.dump());
        EXPECT_EQ(report["verdict"], "won");
        EXPECT_EQ(report.value("stars", 0), 3);
    }
}

TEST_F(AimBotTest, WinsALevelWhosePatrolTurnsElsewhereWhereTheScriptMisses) {
    // Level 4's patrol now turns 2.5 units further left and starts from there: the hand-written
    // script aims where he used to walk.
    const auto content = dir / "content";
    std::filesystem::copy(std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content", content,
                          std::filesystem::copy_options::recursive);
    const auto scene = content / "scenes/level04.json";
    nlohmann::json level = nlohmann::json::parse(std::ifstream(scene));
    int moved = 0;
    for (auto& o : level["objects"]) {
        if (o.value("name", "") == "Patrol") o["position"] = {1.5, 0, 40}, ++moved;
        if (o.value("name", "") == "Route")
            for (auto& point : o["children"])
                if (point["name"] == "B") point["position"] = {1.5, 0, 40}, ++moved;
    }
    ASSERT_EQ(moved, 2) << "level 4 no longer has its patrol and route";
    std::ofstream(scene) << level.dump(1);

    const Result scripted = run("bot --content " + content.string());
    EXPECT_NE(scripted.code, 0);
    EXPECT_EQ(scripted.out.find("level 4 level04: won"), std::string::npos) << scripted.out;
    const Result aimed = run("bot --aim --content " + content.string());
    EXPECT_EQ(aimed.code, 0) << aimed.out;
    EXPECT_NE(aimed.out.find("level 4 level04: won"), std::string::npos) << aimed.out;
}

TEST_F(AimBotTest, ABadSeedRangeIsOneLineAndExitTwo) {
    for (const char* range : {"5", "9-3", "a-b"}) {
        const Result r = run(std::string("bot --aim --seeds ") + range);
        EXPECT_EQ(r.code, 2) << range;
        EXPECT_NE(r.out.find("--seeds"), std::string::npos) << r.out;
    }
}

}  // namespace
