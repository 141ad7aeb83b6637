/*
 * Loads text files by relative path from one folder, refusing paths that could leave it, and
 * records in `read_` which files it found.
 */
#include "engine/platform/Resources.h"

#include "engine/core/FileRead.h"
#include "engine/core/Printable.h"
#include "engine/core/Runtime.h"

namespace engine {

Resources& resources() {
    auto* r = runtime().service<Resources>();
    if (!r) throw std::logic_error("no resources service");
    return *r;
}

std::optional<std::string> Resources::loadText(const std::string& path) const {
    const std::filesystem::path p(path);
    bool inside = !path.empty() && !p.is_absolute();
    // Whole path parts are compared, so "a/../b" is refused even though it would stay inside,
    // while "a..b" is accepted.
    for (auto& part : p) inside = inside && part != "..";
    if (!inside) {
        runtime_.log().warning("Text resource refused (outside the resource folder): " + path);
        return std::nullopt;
    }
    const std::filesystem::path file = folder_ / (path + ".txt");
    FileRead read = readRegularFile(file, kMaxTextResourceBytes);
    // A missing file is an ordinary result and returns without a warning.
    if (read.problem == FileReadProblem::Missing) return std::nullopt;
    // Recorded before the remaining failures are checked, so a file that exists but is too large
    // is listed too.
    read_.insert(file.lexically_normal());
    if (!read) {
        runtime_.log().warning("Text resource " + printable(path, 400) + ".txt " + read.why +
                               (read.problem == FileReadProblem::TooLarge
                                    ? ", more than any packaged text needs"
                                    : ""));
        return std::nullopt;
    }
    std::string s = std::move(read.bytes);
    // Text editors on some systems start UTF-8 files with a byte-order mark.
    if (s.rfind("\xEF\xBB\xBF", 0) == 0) s.erase(0, 3);
    return s;
}

}  // namespace engine
