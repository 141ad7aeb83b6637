#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Store.h"

using engine::Store;

namespace {

struct StoreTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("longshot-store-" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "prefs.json";
    engine::Log log;
    std::vector<std::string> lines;
    StoreTest() {
        std::filesystem::remove_all(dir);
        log.addSink([this](engine::LogLevel, std::string_view t, bool) { lines.emplace_back(t); });
    }
    ~StoreTest() override { std::filesystem::remove_all(dir); }
};

TEST_F(StoreTest, ValuesSurviveReopeningAndDefaultsApplyToMissingKeys) {
    {
        Store s;
        s.open(file, &log);
        EXPECT_EQ(s.getInt("level", 2), 2);
        s.setInt("level", 7);
        s.setInt("HasBeenShowChestPanel", 1);
    }
    Store s;
    s.open(file, &log);
    EXPECT_EQ(s.getInt("level", 2), 7);
    EXPECT_EQ(s.getInt("HasBeenShowChestPanel"), 1);
    s.deleteAll();
    Store t;
    t.open(file, &log);
    EXPECT_FALSE(t.hasKey("level"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(StoreTest, UnreadableFileReadsAsEmptyAndIsReportedOnce) {
    const char* bad[] = {"{ not json", "[1, 2]", "{\"level\": \"three\"}", ""};
    for (const char* text : bad) {
        std::filesystem::create_directories(dir);
        std::ofstream(file) << text;
        lines.clear();
        Store s;
        s.open(file, &log);
        EXPECT_TRUE(s.values().empty()) << text;
        EXPECT_EQ(s.getInt("level", 2), 2);
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_NE(lines[0].find(file.string()), std::string::npos);
        s.setInt("level", 3);  // the next change replaces the broken file
        Store again;
        again.open(file, &log);
        EXPECT_EQ(again.getInt("level"), 3);
    }
}

TEST_F(StoreTest, KilledWriterNeverLosesThePreviousContents) {
    for (int round = 0; round < 5; ++round) {
        std::filesystem::remove_all(dir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Store s;
            s.open(file, nullptr);
            for (int i = 1;; ++i) {
                for (int k = 0; k < 50; ++k) s.setInt("key" + std::to_string(k), i);
            }
        }
        // Kill it mid-stream: once it has written at least once, then a little later each round.
        for (int waited = 0; waited < 5000 && !std::filesystem::exists(file); ++waited) ::usleep(1000);
        ::usleep(2000 + 7000 * round);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Whatever moment the kill came, the file holds one whole earlier state.
        std::ifstream in(file);
        ASSERT_TRUE(in) << "round " << round;
        const auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "round " << round;
        ASSERT_TRUE(j.is_object());
        EXPECT_FALSE(j.empty());
    }
}

}  // namespace
