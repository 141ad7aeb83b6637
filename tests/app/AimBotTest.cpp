/*
 * Checks the aiming bot from two sides. The fixture's tests run the built game with "bot --aim" in
 * a separate process and read its exit code, its printed lines and the JSON report, which holds
 * one entry for each seed and level. The plain tests call the command line parser and the lead
 * calculation directly. Reports and changed content go into a temporary folder, so the game's own
 * content stays as it is.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/aim/detail/ShotPlanner.h"
#include "tests/support/Command.h"

namespace {

using Result = test::CommandResult;

Result run(const std::string& args) {
    return test::runCommand(std::string(LONGSHOT_BINARY) + " " + args);
}

// The process id in the folder's name keeps test processes that run at the same time apart; the
// constructor clears the folder first, because an earlier process with the same id may have left
// one behind.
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
    // Three seeds times 25 levels make 75 reports. The count is asserted before the loop, since a
    // short or empty report would otherwise pass with levels unchecked.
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
        // A report without "stars" counts as 0 and fails, instead of throwing.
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
    // Counts both edits, the patrol's own position and point B of its route. If the scene's names
    // change, the assertion below stops the test before it judges an unchanged level.
    int moved = 0;
    for (auto& o : level["objects"]) {
        if (o.value("name", "") == "Patrol") o["position"] = {1.5, 0, 40}, ++moved;
        if (o.value("name", "") == "Route")
            for (auto& point : o["children"])
                if (point["name"] == "B") point["position"] = {1.5, 0, 40}, ++moved;
    }
    ASSERT_EQ(moved, 2) << "level 4 no longer has its patrol and route";
    // The temporary stream is closed at the end of this statement, so the whole scene is on disk
    // before the game starts.
    std::ofstream(scene) << level.dump(1);

    const Result scripted = run("bot --content " + content.string());
    EXPECT_NE(scripted.code, 0);
    EXPECT_EQ(scripted.out.find("level 4 level04: won"), std::string::npos) << scripted.out;
    const Result aimed = run("bot --aim --content " + content.string());
    EXPECT_EQ(aimed.code, 0) << aimed.out;
    EXPECT_NE(aimed.out.find("level 4 level04: won"), std::string::npos) << aimed.out;
}

TEST_F(AimBotTest, ABadSeedRangeIsOneLineAndExitTwo) {
    // One value without a dash, one range that runs backwards and one that is not numeric.
    for (const char* range : {"5", "9-3", "a-b"}) {
        const Result r = run(std::string("bot --aim --seeds ") + range);
        EXPECT_EQ(r.code, 2) << range;
        EXPECT_NE(r.out.find("--seeds"), std::string::npos) << r.out;
    }
}

// Both ends belong to the range, so 3-3 is one seed and 0-7 is eight.
TEST(SeedRange, ASingleSeedIsARangeOfOne) {
    const struct {
        std::vector<std::string> args;
        unsigned long long first, last;
    } cases[] = {{{"bot", "--seeds", "3-3"}, 3, 3}, {{"bot", "--seeds", "0-7"}, 0, 7}};
    for (const auto& c : cases) {
        const app::Options o = app::parseCommandLine(c.args, LONGSHOT_SOURCE_DIR "/content");
        ASSERT_TRUE(o.seeds) << c.args[2];
        EXPECT_EQ(o.seeds->first, c.first);
        EXPECT_EQ(o.seeds->second, c.last);
    }
}

// Checks that the aim point agrees with itself: the flight time to it must carry the mover to that
// same point. In the first case the flight over about 50 units at speed 100 takes about 0.5, in
// which the mover goes 4 * 0.5 = 2 units along x, so the aim is near x = 2.
TEST(LeadPoint, TheBulletMeetsAMoverWhereItWillBe) {
    const aim::detail::Muzzle muzzle{{0.f, 1.f, 0.f}, 100.f};
    const struct {
        engine::Vec3 centre, velocity;
    } cases[] = {{{0.f, 1.f, 50.f}, {4.f, 0.f, 0.f}},
                 {{10.f, 1.f, 60.f}, {-3.f, 0.f, 2.f}},
                 {{-5.f, 2.f, 30.f}, {0.f, 0.f, -6.f}},
                 {{0.f, 1.f, 40.f}, {0.f, 0.f, 0.f}}};
    for (const auto& c : cases) {
        const engine::Vec3 aim = aim::detail::leadPoint(c.centre, c.velocity, muzzle);
        const float flight = glm::distance(aim, muzzle.position) / muzzle.speed;
        // Where the mover is when the bullet arrives: the point aimed at, to a few centimetres.
        EXPECT_LT(glm::distance(aim, c.centre + c.velocity * flight), 0.02f)
            << aim.x << " " << aim.y << " " << aim.z;
        // Equality is allowed for the mover that stands still, whose velocity makes the product 0.
        EXPECT_GE(glm::dot(aim - c.centre, c.velocity), 0.f) << "ahead of the mover, not behind";
    }
}

}  // namespace
