#include "engine/core/FileRead.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/Files.h"

namespace {

// A file read whole or refused at its cap, whether its size is known ahead (a regular file) or
// not (the kernel's files, whose size reads as 0, are read on past it).
TEST(FileRead, AFileIsReadWholeUpToItsCapWhatItsSizeSaysOrNot) {
    const test::TempFolder folder("file-read");
    const std::string text(5000, 'x');
    std::ofstream(folder.path() / "f") << text;
    const std::string cmdline = test::slurp("/proc/self/cmdline");
    ASSERT_FALSE(cmdline.empty());
    struct Case {
        std::filesystem::path file;
        std::size_t cap;
        std::string bytes;  // empty: refused as too large
    };
    const Case cases[] = {
        {folder.path() / "f", text.size(), text},
        {folder.path() / "f", text.size() - 1, ""},
        {"/proc/self/cmdline", 1 << 20, cmdline},
        {"/proc/self/cmdline", cmdline.size(), cmdline},
        {"/proc/self/cmdline", cmdline.size() - 1, ""},
    };
    for (const Case& c : cases) {
        const engine::FileRead read = engine::readRegularFile(c.file, c.cap);
        if (c.bytes.empty()) {
            EXPECT_EQ(read.problem, engine::FileReadProblem::TooLarge) << c.file << " " << c.cap;
        } else {
            ASSERT_TRUE(read) << c.file << " " << c.cap << ": " << read.why;
            EXPECT_EQ(read.bytes, c.bytes) << c.file << " " << c.cap;
        }
    }
    // Longer than one piece read past the size the kernel gives.
    const engine::FileRead maps = engine::readRegularFile("/proc/self/maps", 1 << 24);
    ASSERT_TRUE(maps) << maps.why;
    EXPECT_GT(maps.bytes.size(), 4096u);
    EXPECT_EQ(maps.bytes.back(), '\n');
}

}  // namespace
