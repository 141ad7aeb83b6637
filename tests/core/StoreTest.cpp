/*
 * Tests the key-to-integer Store against real files in a temporary folder, and its messages
 * through a log sink that collects them in lines. A change is written to disk at once, so a test
 * can open a second Store on the same path and see it. A file that cannot be read in full must be
 * reported and copied aside before the first change replaces it. The last test kills a process
 * while it is writing and checks that the file is still whole.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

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
        // An earlier process with the same id may have left files behind, and the tests count on
        // starting without any.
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
    // s is still open here, so t can only find the keys gone if deleteAll has already reached the
    // disk.
    Store t;
    t.open(file, &log);
    EXPECT_FALSE(t.hasKey("level"));
    EXPECT_TRUE(lines.empty());
}

// Reads in binary mode so that the comparison is byte for byte. A file that cannot be opened comes
// back as empty text.
std::string slurp(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(StoreTest, UnreadableFileReadsAsEmptyIsReportedOnceAndKeptBeforeItIsReplaced) {
    struct Case {
        std::string text;
        std::string said;
    };
    // An empty file counts as broken, unlike an absent one, which opens without a message. The
    // last text is valid JSON padded with blanks, so only its size is at fault.
    const Case cases[] = {
        {"{ not json", "is not a JSON object of keys to integers"},
        {"[1, 2]", "is not a JSON object of keys to integers"},
        {"", "is not a JSON object of keys to integers"},
        {R"({"level": 1e400})", "is not a JSON object of keys to integers"},
        {"\x01\x02\xff binary", "is not a JSON object of keys to integers"},
        {"{\"level\": 3" + std::string(engine::kMaxStoreFileBytes, ' ') + "}",
         "is larger than 1 MiB"},
    };
    std::filesystem::path earlierCopy;
    for (const Case& c : cases) {
        std::filesystem::create_directories(dir);
        // The temporary stream is closed at the end of the statement, so the whole text is in the
        // file before the Store opens it.
        std::ofstream(file, std::ios::binary) << c.text;
        lines.clear();
        Store s;
        s.open(file, &log);
        EXPECT_TRUE(s.values().empty()) << c.said;
        EXPECT_EQ(s.getInt("level", 2), 2);
        ASSERT_EQ(lines.size(), 1u) << c.said;
        EXPECT_EQ(lines[0].rfind("Store " + file.string() + ": " + c.said, 0), 0u) << lines[0];
        s.setInt("level", 3);  // the next change replaces the broken file, which is kept first
        ASSERT_FALSE(s.keptCopy().empty()) << c.said;
        EXPECT_NE(s.keptCopy(), earlierCopy) << "an older kept copy is never replaced";
        EXPECT_EQ(s.keptCopy().parent_path(), dir);
        EXPECT_EQ(slurp(s.keptCopy()), c.text);
        earlierCopy = s.keptCopy();
        s.setInt("level", 4);
        EXPECT_EQ(s.keptCopy(), earlierCopy) << "kept once, not at every change";
        Store again;
        again.open(file, &log);
        EXPECT_EQ(again.getInt("level"), 4);
    }
    // The folder is kept between the cases, so six cases leave six copies: the first under the
    // plain name and the later ones numbered.
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.unreadable"));
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.json.unreadable.5"));
}

TEST_F(StoreTest, AValueThatIsNotA32BitIntegerIsDroppedAloneAndTheOthersKept) {
    std::filesystem::create_directories(dir);
    // The numbers sit on or just past the limits. 4294967299 is 2^32 + 3 and would wrap to 3, and
    // 18446744073709551615 is 2^64 - 1 and would wrap to -1, so a plain cast would accept both as
    // ordinary values.
    const std::string text = R"({ "level": 5, "sound": true, "wrapped": 4294967299,
        "minusOne": 18446744073709551615, "half": 2.5, "name": "x", "low": -2147483648,
        "high": 2147483647, "under": -2147483649 })";
    std::ofstream(file) << text;
    Store s;
    s.open(file, &log);
    // The lowest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    const std::map<std::string, int> kept{
        {"level", 5}, {"low", -2147483647 - 1}, {"high", 2147483647}};
    EXPECT_EQ(s.values(), kept);
    // The messages are expected in key order, not in the order of the file.
    const std::vector<std::string> said{
        "Store " + file.string() +
            ": dropped the key \"half\": expected a 32-bit integer, found "
            "the number 2.5",
        "Store " + file.string() +
            ": dropped the key \"minusOne\": expected a 32-bit integer, "
            "found the integer 18446744073709551615, outside 32 bits",
        "Store " + file.string() +
            ": dropped the key \"name\": expected a 32-bit integer, found "
            "a text",
        "Store " + file.string() +
            ": dropped the key \"sound\": expected a 32-bit integer, found "
            "true",
        "Store " + file.string() +
            ": dropped the key \"under\": expected a 32-bit integer, found "
            "the integer -2147483649, outside 32 bits",
        "Store " + file.string() +
            ": dropped the key \"wrapped\": expected a 32-bit integer, "
            "found the integer 4294967299, outside 32 bits",
    };
    EXPECT_EQ(lines, said);
    s.setInt("level", 6);
    EXPECT_EQ(slurp(dir / "prefs.json.unreadable"), text) << "the dropped values stay on disk";
    Store again;
    again.open(file, &log);
    EXPECT_EQ(again.getInt("level"), 6);
    EXPECT_EQ(again.getInt("high"), 2147483647);
    EXPECT_FALSE(again.hasKey("sound"));
}

TEST_F(StoreTest, AFolderWhereTheFileShouldBeIsReportedAndLeftAlone) {
    // The inner folder makes the obstacle non-empty, and finding it again afterwards shows that
    // nothing was removed to make room for the store.
    std::filesystem::create_directories(file / "inside");
    Store s;
    s.open(file, &log);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Store " + file.string() + ": is a folder, not a file; starting with an empty store");
    s.setInt("level", 3);
    EXPECT_EQ(s.getInt("level"), 3) << "play goes on with the value in memory";
    EXPECT_TRUE(std::filesystem::is_directory(file / "inside"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("Store " + file.string() + " could not be written", 0), 0u)
        << lines[1];
}

TEST_F(StoreTest, KilledWriterNeverLosesThePreviousContents) {
    // The kill comes about 2, 9, 16, 23 and 30 ms after the file is first seen, so the rounds stop
    // the writer at different points.
    for (int round = 0; round < 5; ++round) {
        std::filesystem::remove_all(dir);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Store s;
            s.open(file, nullptr);
            // The child never leaves this loop, so it cannot go on into the rest of the test. Each
            // setInt writes the file, which gives the kill many writes to interrupt.
            for (int i = 1;; ++i) {
                for (int k = 0; k < 50; ++k) s.setInt("key" + std::to_string(k), i);
            }
        }
        // Kill it mid-stream: once it has written at least once, then a little later each round.
        for (int waited = 0; waited < 5000 && !std::filesystem::exists(file); ++waited)
            ::usleep(1000);
        ::usleep(2000 + 7000 * round);
        ::kill(child, SIGKILL);
        // Waiting for the child ensures that it has ended before the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Whatever moment the kill came, the file holds one whole earlier state.
        std::ifstream in(file);
        ASSERT_TRUE(in) << "round " << round;
        // With exceptions turned off, a half-written file gives a discarded value, which the next
        // check reports together with its round.
        const auto j = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "round " << round;
        ASSERT_TRUE(j.is_object());
        EXPECT_FALSE(j.empty());
    }
}

}  // namespace
