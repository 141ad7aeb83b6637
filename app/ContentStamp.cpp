#include "app/ContentStamp.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

namespace app {

namespace {

// Keys of the last few content folders and builds checked: enough for a copy or two.
constexpr std::size_t kKept = 16;

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void add(const std::string& s) { add(s.data(), s.size() + 1); }
    template <class T>
    void addValue(T v) {
        add(&v, sizeof v);
    }
};

// A file changed this long before a key is made would show a later time if it were edited
// again: a later edit cannot hide behind the same size and time of change.
constexpr std::chrono::seconds kSettled{10};

void addFile(Fnv& f, const std::filesystem::path& file, const std::string& name,
             std::filesystem::file_time_type settledBefore) {
    std::error_code ec;
    f.add(name);
    f.addValue(std::uint64_t(std::filesystem::file_size(file, ec)));
    const auto changed = std::filesystem::last_write_time(file, ec);
    f.addValue(changed.time_since_epoch().count());
    // What the check reads, by its bytes too while it is fresh: an edit within the clock's
    // resolution counts. A settled file is known by its size and time alone (reading every
    // file's bytes was most of a start's own work).
    if (file.extension() == ".json" && (ec || changed >= settledBefore)) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes;
        char piece[16384];
        while (in.read(piece, sizeof piece).gcount() > 0)
            bytes.append(piece, std::size_t(in.gcount()));
        f.addValue(std::hash<std::string_view>{}(bytes));
    }
}

std::filesystem::path self() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// A line is a key, then the scene names, each after a tab.
using Line = std::vector<std::string>;

std::vector<Line> readLines(const std::filesystem::path& file) {
    std::vector<Line> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        if (text.empty()) continue;
        Line line;
        for (std::size_t at = 0;;) {
            const std::size_t tab = text.find('\t', at);
            line.push_back(text.substr(at, tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// Names that would break a line are not kept: the key alone still spares the check.
bool keepable(const std::vector<std::string>& names) {
    return std::none_of(names.begin(), names.end(), [](const std::string& n) {
        return n.find_first_of("\t\n\r") != std::string::npos;
    });
}

}  // namespace

std::string contentKey(const std::filesystem::path& content,
                       const std::filesystem::path& sceneFile) {
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::weakly_canonical(content, ec);
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    const auto settledBefore = std::filesystem::file_time_type::clock::now() - kSettled;
    Fnv f;
    f.add(root.string());
    for (const auto& file : files)
        addFile(f, file, file.lexically_relative(root).string(), settledBefore);
    if (!sceneFile.empty())
        addFile(f, std::filesystem::absolute(sceneFile), "/scene", settledBefore);
    // A new build may check differently.
    addFile(f, self(), "/program", settledBefore);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(f.h));
    return hex;
}

ContentStamp::ContentStamp() : file_(self().parent_path() / "longshot.validated") {}

std::optional<std::vector<std::string>> ContentStamp::sceneNames(const std::string& key) const {
    for (Line& line : readLines(file_))
        if (line.front() == key) return std::vector<std::string>(line.begin() + 1, line.end());
    return std::nullopt;
}

bool ContentStamp::add(const std::string& key, const std::vector<std::string>& sceneNames) const {
    std::vector<Line> lines = readLines(file_);
    std::erase_if(lines, [&](const Line& l) { return l.front() == key; });
    Line line{key};
    if (keepable(sceneNames)) line.insert(line.end(), sceneNames.begin(), sceneNames.end());
    lines.push_back(std::move(line));
    if (lines.size() > kKept) lines.erase(lines.begin(), lines.end() - std::ptrdiff_t(kKept));
    // Written whole and renamed into place: a start running at the same time reads either.
    std::filesystem::path temp = file_;
    temp += "." + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const Line& l : lines) {
            for (std::size_t i = 0; i < l.size(); ++i) out << (i ? "\t" : "") << l[i];
            out << '\n';
        }
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
    if (!ec) return true;
    std::filesystem::remove(temp, ec);
    return false;
}

}  // namespace app
