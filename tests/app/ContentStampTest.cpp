// The stamp of content found valid: its keys, and the build list's scene names kept with them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/ContentStamp.h"

namespace {

struct ContentStampTest : ::testing::Test {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("stamp-" + std::to_string(::getpid()));
    ContentStampTest() { std::filesystem::create_directories(dir); }
    ~ContentStampTest() override { std::filesystem::remove_all(dir); }
    app::ContentStamp stamp{dir / "longshot.validated"};
};

TEST_F(ContentStampTest, KeepsEachKeyWithItsSceneNames) {
    using Names = std::vector<std::string>;
    struct Case {
        std::string key;
        Names given, kept;
    };
    const std::vector<Case> cases = {
        {"a1", {"boot", "menu", "第一关", ""}, {"boot", "menu", "第一关", ""}},
        {"b2", {}, {}},
        // A name that would break the stamp's line is not kept; the key still is.
        {"c3", {"boot", "two\tparts"}, {}},
        {"d4", {"line\nbreak"}, {}},
    };
    for (const Case& c : cases) ASSERT_TRUE(stamp.add(c.key, c.given)) << c.key;
    for (const Case& c : cases) {
        ASSERT_TRUE(stamp.holds(c.key)) << c.key;
        EXPECT_EQ(stamp.sceneNames(c.key), std::optional<Names>(c.kept)) << c.key;
    }
    EXPECT_FALSE(stamp.holds("e5"));
    EXPECT_EQ(stamp.sceneNames("e5"), std::nullopt);
    // Added again, a key keeps only its newest names.
    ASSERT_TRUE(stamp.add("a1", {"other"}));
    EXPECT_EQ(stamp.sceneNames("a1"), std::optional<Names>(Names{"other"}));
}

TEST_F(ContentStampTest, AStampOfKeysAloneStillHoldsThem) {
    std::ofstream(dir / "longshot.validated") << "0123456789abcdef\n\nfedcba9876543210\n";
    EXPECT_TRUE(stamp.holds("0123456789abcdef"));
    EXPECT_EQ(stamp.sceneNames("fedcba9876543210"),
              std::optional<std::vector<std::string>>{std::vector<std::string>{}});
}

}  // namespace

namespace {

// A key follows every change to the content a check reads: a fresh edit that keeps the file's
// size and time of change included, and a settled file's new time.
TEST(ContentKeyTest, ChangesWithWhatTheCheckReads) {
    namespace fs = std::filesystem;
    const fs::path content =
        fs::temp_directory_path() / ("content-key-" + std::to_string(::getpid()));
    fs::create_directories(content / "scenes");
    const fs::path scene = content / "scenes" / "a.json";
    std::ofstream(scene) << R"({"name": "a"})";
    const std::string fresh = app::contentKey(content);
    EXPECT_EQ(app::contentKey(content), fresh);

    const auto when = fs::last_write_time(scene);
    std::ofstream(scene) << R"({"name": "b"})";
    fs::last_write_time(scene, when);
    const std::string edited = app::contentKey(content);
    EXPECT_NE(edited, fresh) << "an edit of the same size within the clock's resolution";

    // Settled an hour ago, the file is known by its size and time.
    fs::last_write_time(scene, when - std::chrono::hours(1));
    const std::string settled = app::contentKey(content);
    EXPECT_NE(settled, edited);
    EXPECT_EQ(app::contentKey(content), settled);
    fs::last_write_time(scene, when - std::chrono::hours(2));
    const std::string older = app::contentKey(content);
    EXPECT_NE(older, settled);

    // A file added deeper down counts, and so does its removal.
    fs::create_directories(content / "prefabs" / "props");
    std::ofstream(content / "prefabs" / "props" / "crate.json") << "{}";
    const std::string added = app::contentKey(content);
    EXPECT_NE(added, older);
    fs::remove(content / "prefabs" / "props" / "crate.json");
    EXPECT_EQ(app::contentKey(content), older);
    fs::remove_all(content);
}

}  // namespace
