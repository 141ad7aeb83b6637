/*
 * Catches option values that parse but cannot work, before a run starts, and tells a build index
 * from a scene path. File queries take an error code, so a failed query counts as "no" and does
 * not throw.
 */
#include "app/OptionChecks.h"

#include <charconv>
#include <filesystem>
#include <limits>

#include "engine/core/Printable.h"

namespace app {

namespace {

std::string shown(const std::filesystem::path& p) {
    return engine::printable(p.string(), 400);
}

}  // namespace

std::optional<int> sceneIndexOf(const std::string& scene) {
    // Signs and letters make it a path: "-1" and "3.json" are scene files, while "007" is index 7.
    if (scene.empty() || scene.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int index = 0;
    const auto [end, ec] = std::from_chars(scene.data(), scene.data() + scene.size(), index);
    // "99999999999" does not fit an int and gives -1, so it is still treated as an index and not
    // as a file.
    if (ec != std::errc() || end != scene.data() + scene.size()) return -1;
    return index;
}

void checkOptions(const Options& o) {
    std::error_code ec;
    if (o.command == "play" && o.scene.empty())
        throw UsageError{"--scene needs a build index or a scene file, got \"\""};
    if (o.input) {
        if (o.input->empty()) throw UsageError{"--input needs the file of an input script"};
        if (std::filesystem::is_directory(*o.input, ec))
            throw UsageError{"--input " + shown(*o.input) + " is a folder, not an input script"};
        if (!std::filesystem::exists(*o.input, ec))
            throw UsageError{"--input " + shown(*o.input) + " does not exist"};
        if (!std::filesystem::is_regular_file(*o.input, ec))
            throw UsageError{"--input " + shown(*o.input) +
                             " is not a regular file (a FIFO or a device is never read)"};
    }
    // A folder that does not exist yet is accepted.
    if (o.dataDir && std::filesystem::exists(*o.dataDir, ec) &&
        !std::filesystem::is_directory(*o.dataDir, ec))
        throw UsageError{"--data-dir " + shown(*o.dataDir) + " is a file, not a folder"};
    // Both options share one check; comparing addresses tells which flag to name in the message.
    for (const auto* file : {&o.trace, &o.screenshot})
        if (*file && std::filesystem::is_directory(**file, ec))
            throw UsageError{std::string(file == &o.trace ? "--trace " : "--screenshot ") +
                             shown(**file) + " is a folder, not a file to write"};
}

}  // namespace app
