/*
 * Saves files in a scratch folder in several ways and checks which paths FileWatch reports. Each
 * case saves, then reads changes() twice: first for the expected set, then for nothing. The cases
 * share one watch and run in order, each starting from the files the one before left.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <functional>

#include "engine/platform/FileWatch.h"

namespace {

namespace fs = std::filesystem;

struct FileWatchTest : ::testing::Test {
    // The process id keeps test runs going on at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("longshot-filewatch-" + std::to_string(::getpid()));
    FileWatchTest() {
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        write("scenes/a.json", "a");
        write("prefabs/p.json", "p");
    }
    ~FileWatchTest() override { fs::remove_all(dir); }
    void write(const std::string& rel, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before changes() is read.
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
};

TEST_F(FileWatchTest, EveryWayOfSavingIsSeenOnceAndOtherFoldersAreNot) {
    engine::FileWatch watch;
    ASSERT_EQ(watch.error(), "");
    // Naming one file brings reports for its folder, as the .swp case shows.
    watch.watch({dir / "scenes/a.json"});
    EXPECT_TRUE(watch.changes().empty());
    const struct {
        const char* how;
        std::function<void()> save;
        std::set<fs::path> seen;
    } cases[] = {
        {"written in place", [&] { write("scenes/a.json", "b"); }, {dir / "scenes/a.json"}},
        {"a new file renamed over it",
         [&] {
             write("scenes/.a.json.swp", "c");
             fs::rename(dir / "scenes/.a.json.swp", dir / "scenes/a.json");
         },
         // The new file is written (closed) and then moved: the folder's files, as they are.
         {dir / "scenes/.a.json.swp", dir / "scenes/a.json"}},
        {"removed", [&] { fs::remove(dir / "scenes/a.json"); }, {dir / "scenes/a.json"}},
        {"written back", [&] { write("scenes/a.json", "d"); }, {dir / "scenes/a.json"}},
        {"a file of a folder not watched", [&] { write("prefabs/p.json", "q"); }, {}},
    };
    for (const auto& c : cases) {
        c.save();
        EXPECT_EQ(watch.changes(), c.seen) << c.how;
        EXPECT_TRUE(watch.changes().empty()) << c.how << ": read once";
    }
    // A second call replaces the watched set, so the write to scenes goes unreported.
    watch.watch({dir / "prefabs/p.json"});
    write("scenes/a.json", "e");
    write("prefabs/p.json", "r");
    EXPECT_EQ(watch.changes(), std::set<fs::path>{dir / "prefabs/p.json"}) << "the watch moved";
}

}  // namespace
