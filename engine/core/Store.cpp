#include "engine/core/Store.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

/// What kind of JSON value `v` is, for the line that drops it.
std::string kindOf(const nlohmann::json& v) {
    // The caller comes here after int32Of refused v, so an integer at this point can only be out
    // of range.
    if (v.is_number_integer()) return "the integer " + v.dump() + ", outside 32 bits";
    if (v.is_number()) return "the number " + v.dump();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_string()) return "a text";
    if (v.is_null()) return "null";
    return v.is_array() ? "an array" : "an object";
}

std::optional<int> int32Of(const nlohmann::json& v) {
    // The parser stores non-negative integers as unsigned. Read as signed 64-bit,
    // 18446744073709551615 would turn into -1 and pass, so they are compared unsigned: 3000000000
    // is above 2147483647 and refused.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
        return int(u);
    }
    if (!v.is_number_integer()) return std::nullopt;
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(i);
}

std::string errorText() {
    return std::string(" (") + std::strerror(errno) + ")";
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

/// The data folder, locked against the other processes that write the same store while it is
/// open. A lock that cannot be had within a few seconds (a process that hangs with it) or
/// that the file system does not offer is done without: the rename still keeps the file whole.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) ||
                std::chrono::steady_clock::now() > until)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        locked_ = true;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool locked() const { return locked_; }
    int fd() const { return fd_; }

  private:
    int fd_ = -1;
    bool locked_ = false;
};

/// "prefs.json.tmp.PID.N": a name no other process and no earlier save of this one uses.
std::string tempPrefix(const std::filesystem::path& file) {
    return file.filename().string() + ".tmp.";
}

/// Removes the temporary files that writers killed mid-save left behind (their process is
/// gone); only called under the folder's lock, while no other writer holds one open.
void removeStaleTemps(const std::filesystem::path& file) {
    std::error_code ec;
    const std::string prefix = tempPrefix(file);
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(file), ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace

struct Store::Reading {
    enum Kind { Missing, Whole, Partial, Broken, Odd } kind = Missing;
    std::map<std::string, int> values;
    std::string why;  // for Odd: what the file is
};

void Store::report(const std::string& problem) const {
    if (log_) log_->warning("Store " + printable(file_.string(), 400) + ": " + problem);
}

void Store::reportCannotKeep(const std::string& why) {
    if (!cannotKeep_.empty()) return;
    cannotKeep_ = "Progress cannot be kept: " + why + "; changes last only until the game ends";
    if (log_) log_->error("Store " + why);
    if (onCannotKeep_) onCannotKeep_(cannotKeep_);
}

Store::Reading Store::read(bool reportProblems) {
    Reading r;
    const auto say = [&](const std::string& problem) {
        if (reportProblems) report(problem);
    };
    FileRead f = readRegularFile(file_, kMaxStoreFileBytes, false);
    if (f.problem == FileReadProblem::Missing) return r;
    r.kind = Reading::Broken;
    if (f.problem == FileReadProblem::NotRegular) {
        r.kind = Reading::Odd;
        r.why = f.why;
        say(f.why + "; starting with an empty store, and the file is left as it is");
        return r;
    }
    if (f.problem == FileReadProblem::TooLarge) {
        say("is larger than " + sizeText(kMaxStoreFileBytes) +
            ", too large for a store; starting with an empty store");
        return r;
    }
    if (!f) {
        say(f.why + "; starting with an empty store");
        return r;
    }
    auto j = nlohmann::json::parse(f.bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        say("is not a JSON object of keys to integers; starting with an empty store");
        return r;
    }
    r.kind = Reading::Whole;
    for (auto& [k, v] : j.items()) {
        if (auto n = int32Of(v)) {
            r.values[k] = *n;
            continue;
        }
        r.kind = Reading::Partial;
        say("dropped the key \"" + printable(k) + "\": expected a 32-bit integer, found " +
            kindOf(v));
    }
    return r;
}

void Store::open(std::filesystem::path file, Log* log) {
    file_ = std::move(file);
    log_ = log;
    changed_.clear();
    clearedAll_ = false;
    keptCopy_.clear();
    cannotKeep_.clear();
    Reading r = read(true);
    oddFile_ = r.kind == Reading::Odd;
    values_ = std::move(r.values);
}

int Store::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int value) {
    values_[key] = value;
    changed_[key] = value;
    if (trace_ && trace_->enabled())
        trace_->write({{"ev", "store"}, {"key", key}, {"value", value}});
    save();
}

void Store::deleteAll() {
    values_.clear();
    changed_.clear();
    clearedAll_ = true;
    save();
}

bool Store::keepUnreadFile(std::string& why) {
    std::error_code ec;
    // The first free name: an older kept copy is never replaced.
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path copy = file_;
        copy += n == 0 ? ".unreadable" : ".unreadable." + std::to_string(n);
        if (std::filesystem::symlink_status(copy, ec).type() !=
            std::filesystem::file_type::not_found)
            continue;
        // A hard link keeps the bytes without reading them (the file may not be readable);
        // a plain copy where the file system has no links.
        if (::link(file_.c_str(), copy.c_str()) != 0) {
            if (errno == EEXIST) continue;
            if (!std::filesystem::copy_file(file_, copy, ec)) break;
        }
        keptCopy_ = copy;
        report("kept the file as it was in " + printable(copy.string(), 400) +
               " before writing it anew");
        return true;
    }
    why = printable(file_.string(), 400) +
          " could not be kept before writing it anew, so it is left as it is";
    return false;
}

bool Store::writeMerged(std::map<std::string, int>& merged, std::string& why) {
    static std::atomic<unsigned> serial{0};
    const std::string data =
        nlohmann::json(merged).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::filesystem::path folder = folderOf(file_);
    // Write a file of our own and rename it over the old one: a crash leaves one or the other
    // whole. O_EXCL and O_NOFOLLOW: a name planted in the folder is never written through.
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = (folder /
               (tempPrefix(file_) + std::to_string(::getpid()) + "." + std::to_string(serial++)))
                  .string();
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        why = "no file can be made in " + printable(folder.string(), 400) + errorText();
        return false;
    }
    bool ok = writeAll(fd, data) && ::fsync(fd) == 0;
    if (!ok) why = printable(file_.string(), 400) + " could not be written" + errorText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = printable(file_.string(), 400) + " could not be written" + errorText();
    }
    if (ok && std::rename(tmp.c_str(), file_.c_str()) != 0) {
        ok = false;
        why = printable(file_.string(), 400) + " could not be replaced" + errorText();
    }
    if (!ok) ::unlink(tmp.c_str());
    return ok;
}

void Store::save() {
    if (file_.empty()) return;
    if (oddFile_) {
        reportCannotKeep(printable(file_.string(), 400) + " is not a regular file");
        return;
    }
    std::error_code ec;
    const std::filesystem::path folder = folderOf(file_);
    std::filesystem::create_directories(folder, ec);
    const FolderLock lock(folder);
    if (lock.locked()) removeStaleTemps(file_);
    // What other processes stored since: their keys stay, this process's changes go over them.
    Reading r = read(false);
    std::string why;
    if (r.kind == Reading::Odd) {
        oddFile_ = true;
        reportCannotKeep(printable(file_.string(), 400) + " " + r.why);
        return;
    }
    if ((r.kind == Reading::Partial || r.kind == Reading::Broken) && !keepUnreadFile(why)) {
        reportCannotKeep(why);
        return;
    }
    std::map<std::string, int> merged;
    if (!clearedAll_) merged = std::move(r.values);
    for (const auto& [key, value] : changed_) merged[key] = value;
    if (!writeMerged(merged, why)) {
        reportCannotKeep(why);
        return;
    }
    if (lock.fd() >= 0) ::fsync(lock.fd());
    values_ = std::move(merged);
    changed_.clear();
    clearedAll_ = false;
}

}  // namespace engine
