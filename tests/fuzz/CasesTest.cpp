/*
 * Feeds saved input files to the fuzz targets as ordinary tests, so that a crash found once is
 * tried again on each run. Each test gathers its files with filesIn, mixing real content or seeds
 * with the case folder of its target, and passes them to replay. A target signals trouble by
 * crashing or trapping, so coming back with 0 is the whole check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/fuzz/Targets.h"

namespace {

using Target = std::function<int(const std::uint8_t*, std::size_t)>;

const std::filesystem::path kSource = LONGSHOT_SOURCE_DIR;

/// Every file under `dirs`, recursively.
std::vector<std::filesystem::path> filesIn(const std::vector<std::filesystem::path>& dirs) {
    std::vector<std::filesystem::path> out;
    for (const auto& d : dirs) {
        // A missing folder is skipped, so a target without a case folder still replays its other
        // files.
        if (!std::filesystem::is_directory(d)) continue;
        for (const auto& f : std::filesystem::recursive_directory_iterator(d)) {
            if (f.is_regular_file() && f.path().filename() != "README.md") out.push_back(f.path());
        }
    }
    // Directory iteration has no specified order; sorting keeps the replay order, and so the first
    // failing file, the same from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

void replay(const Target& target, const std::vector<std::filesystem::path>& files) {
    // filesIn passes over missing folders in silence, so without this check a mistyped path would
    // give a test that replays nothing and passes.
    ASSERT_FALSE(files.empty());
    for (const auto& f : files) {
        SCOPED_TRACE(f.string());
        // Binary mode keeps the input exact, including line endings and the NUL bytes that
        // separate the texts of a content case.
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        const std::string bytes = s.str();
        // A case that once crashed must now come back; a sanitizer build also checks memory.
        EXPECT_EQ(target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

std::filesystem::path cases(const char* target) {
    return kSource / "tests/fuzz/cases" / target;
}

TEST(FuzzCases, ContentLoaderTakesEveryRealFileAndEveryCaseFoundSoFar) {
    replay(fuzz::content,
           filesIn({kSource / "content/scenes", kSource / "content/prefabs", cases("content")}));
}

TEST(FuzzCases, StoreReaderTakesEverySeedAndEveryCaseFoundSoFar) {
    replay(fuzz::store, filesIn({kSource / "tests/fuzz/seeds/store", cases("store")}));
}

TEST(FuzzCases, InputScriptParserTakesEveryLevelScriptAndEveryCaseFoundSoFar) {
    replay(fuzz::inputScript, filesIn({kSource / "tests/levels", cases("input")}));
}

TEST(FuzzCases, HostMessagesTakeEverySeedAndEveryCaseFoundSoFar) {
    replay(fuzz::hostMessages, filesIn({kSource / "tests/fuzz/seeds/host", cases("host")}));
}

TEST(FuzzCases, ScenePlayTakesEveryRealSceneAndEveryCaseFoundSoFar) {
    // The level scenes of the build list, each played as the fuzzer plays its inputs.
    replay(fuzz::scene, filesIn({kSource / "content/scenes", cases("scene")}));
}

TEST(FuzzCases, TextLayoutTakesEveryPackagedTextAndEveryCaseFoundSoFar) {
    replay(fuzz::textLayout, filesIn({kSource / "content/resources",
                                      kSource / "tests/fuzz/seeds/text", cases("text")}));
}

TEST(FuzzCases, AudioReaderTakesEveryClipAndEveryCaseFoundSoFar) {
    replay(fuzz::audioFile,
           filesIn({kSource / "content/audio", kSource / "tests/fixtures/audio", cases("audio")}));
}

}  // namespace
