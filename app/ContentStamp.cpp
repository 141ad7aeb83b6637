#include "app/ContentStamp.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/FileRead.h"

namespace app {

namespace {

// Keys of the last few content folders and builds checked: enough for a copy or two.
constexpr std::size_t kKept = 16;

// Each byte is mixed in by xor and a multiplication that wraps at 64 bits, so the result depends
// on the order of the calls.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // The terminating zero is hashed too, which keeps "ab" then "c" apart from "a" then "bc".
    void add(const std::string& s) { add(s.data(), s.size() + 1); }
    template <class T>
    void addValue(T v) {
        add(&v, sizeof v);
    }
};

// A file changed this long before a key is made would show a later time if it were edited
// again: a later edit cannot hide behind the same size and time of change.
constexpr std::int64_t kSettledNs = 10'000'000'000;

std::int64_t nanoseconds(const struct timespec& t) {
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// A regular file (or a link to one) as the key knows it: its name, size and time of change.
struct Entry {
    std::string name;
    std::string path;
    std::int64_t size;
    std::int64_t changed;
};

bool ofFile(const std::string& path, std::string name, Entry& e) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    e = {std::move(name), path, std::int64_t(st.st_size), nanoseconds(st.st_mtim)};
    return true;
}

// Every regular file under `dir` (links to files included, linked folders not entered), named
// from `prefix`.
void listFiles(const std::string& dir, const std::string& prefix, std::vector<Entry>& out) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const struct dirent* e = ::readdir(d)) {
        const std::string_view leaf = e->d_name;
        if (leaf == "." || leaf == "..") continue;
        const std::string path = dir + "/" + e->d_name;
        const std::string name = prefix.empty() ? std::string(leaf) : prefix + "/" + e->d_name;
        bool folder = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) {
            listFiles(path, name, out);
        } else if (Entry file; ofFile(path, name, file)) {
            out.push_back(std::move(file));
        }
    }
    ::closedir(d);
}

void addFile(Fnv& f, const Entry& e, std::int64_t settledBefore) {
    f.add(e.name);
    f.addValue(std::uint64_t(e.size));
    f.addValue(e.changed);
    // What the check reads, by its bytes too while it is fresh: an edit within the clock's
    // resolution counts. A settled file is known by its size and time alone (reading every
    // file's bytes was most of a start's own work).
    if (e.name.ends_with(".json") && e.changed >= settledBefore) {
        std::ifstream in(e.path, std::ios::binary);
        std::string bytes;
        char piece[16384];
        while (in.read(piece, sizeof piece).gcount() > 0)
            bytes.append(piece, std::size_t(in.gcount()));
        f.addValue(std::hash<std::string_view>{}(bytes));
    }
}

// A file that is not there (or not a regular file) counts by its name alone.
void addFile(Fnv& f, const std::string& path, const std::string& name, std::int64_t settledBefore) {
    if (Entry e; ofFile(path, name, e)) {
        addFile(f, e, settledBefore);
        return;
    }
    f.add(name);
}

std::filesystem::path self() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

// A line is a key, then the scene names, each after a tab.
using Line = std::vector<std::string>;

// A stamp file holds a few lines; one beyond this is not ours, and reads as holding none.
constexpr std::size_t kMaxStampBytes = 1u << 20;

std::vector<Line> readLines(const std::filesystem::path& file) {
    std::vector<Line> lines;
    const engine::FileRead read = engine::readRegularFile(file, kMaxStampBytes);
    const std::string_view all = read.bytes;
    for (std::size_t start = 0; start < all.size();) {
        const std::size_t newline = std::min(all.find('\n', start), all.size());
        const std::string_view text = all.substr(start, newline - start);
        start = newline + 1;
        if (text.empty()) continue;
        Line line;
        for (std::size_t at = 0;;) {
            const std::size_t tab = text.find('\t', at);
            line.emplace_back(text.substr(at, tab - at));
            if (tab == std::string_view::npos) break;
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
    std::vector<Entry> files;
    listFiles(root.string(), "", files);
    std::sort(files.begin(), files.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t settledBefore = nanoseconds(now) - kSettledNs;
    Fnv f;
    f.add(root.string());
    for (const Entry& file : files) addFile(f, file, settledBefore);
    if (!sceneFile.empty())
        addFile(f, std::filesystem::absolute(sceneFile).string(), "/scene", settledBefore);
    // A new build may check differently.
    addFile(f, self().string(), "/program", settledBefore);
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
