#include "engine/core/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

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
}  // namespace

namespace {

/// What kind of JSON value `v` is, for the line that drops it.
std::string kindOf(const nlohmann::json& v) {
    if (v.is_number_integer()) return "the integer " + v.dump() + ", outside 32 bits";
    if (v.is_number()) return "the number " + v.dump();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_string()) return "a text";
    if (v.is_null()) return "null";
    return v.is_array() ? "an array" : "an object";
}

std::optional<int> int32Of(const nlohmann::json& v) {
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

}  // namespace

void Store::report(const std::string& problem) const {
    if (log_) log_->warning("Store " + printable(file_.string(), 400) + ": " + problem);
}

void Store::open(std::filesystem::path file, Log* log) {
    file_ = std::move(file);
    log_ = log;
    values_.clear();
    readWhole_ = true;
    keepFailureReported_ = false;
    keptCopy_.clear();
    std::error_code ec;
    const auto status = std::filesystem::status(file_, ec);
    if (status.type() == std::filesystem::file_type::not_found) return;
    readWhole_ = false;
    if (status.type() == std::filesystem::file_type::directory) {
        report("is a folder, not a file; starting with an empty store");
        return;
    }
    const auto size = std::filesystem::file_size(file_, ec);
    if (!ec && size > kMaxStoreFileBytes) {
        report("is larger than " + std::to_string(kMaxStoreFileBytes >> 20) +
               " MiB, too large for a store; starting with an empty store");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        report(std::string("cannot be read (") + std::strerror(errno) +
               "); starting with an empty store");
        return;
    }
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        report("is not a JSON object of keys to integers; starting with an empty store");
        return;
    }
    readWhole_ = true;
    for (auto& [k, v] : j.items()) {
        if (auto n = int32Of(v)) {
            values_[k] = *n;
            continue;
        }
        readWhole_ = false;
        report("dropped the key \"" + printable(k) + "\": expected a 32-bit integer, found " +
               kindOf(v));
    }
}

int Store::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int value) {
    values_[key] = value;
    if (trace_ && trace_->enabled())
        trace_->write({{"ev", "store"}, {"key", key}, {"value", value}});
    save();
}

void Store::deleteAll() {
    values_.clear();
    save();
}

bool Store::keepUnreadFile() {
    std::error_code ec;
    if (readWhole_ || std::filesystem::is_directory(file_, ec)) return true;
    if (!std::filesystem::exists(file_, ec)) {
        readWhole_ = true;
        return true;
    }
    // The first free name: an older kept copy is never replaced.
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path copy = file_;
        copy += n == 0 ? ".unreadable" : ".unreadable." + std::to_string(n);
        if (std::filesystem::exists(copy, ec)) continue;
        // A hard link keeps the bytes without reading them (the file may not be readable);
        // a plain copy where the file system has no links.
        if (::link(file_.c_str(), copy.c_str()) != 0) {
            if (errno == EEXIST) continue;
            if (!std::filesystem::copy_file(file_, copy, ec)) break;
        }
        readWhole_ = true;
        keptCopy_ = copy;
        report("kept the file as it was in " + printable(copy.string(), 400) +
               " before writing it anew");
        return true;
    }
    if (log_ && !keepFailureReported_)
        log_->error("Store " + printable(file_.string(), 400) +
                    " could not be kept before writing it anew; it is left as it is and changes "
                    "stay in memory");
    keepFailureReported_ = true;
    return false;
}

void Store::save() {
    if (file_.empty()) return;
    if (!keepUnreadFile()) return;
    // Write a sibling file and rename it over the old one: a crash leaves one or the other whole.
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string tmp = file_.string() + ".tmp";
    const std::string data =
        nlohmann::json(values_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
        "\n";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, data) && ::fsync(fd) == 0;
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(tmp.c_str(), file_.c_str()) == 0;
    if (!ok) {
        if (log_)
            log_->error("Store " + file_.string() +
                        " could not be written: " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return;
    }
    if (file_.has_parent_path()) {
        const int dir = ::open(file_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
}

}  // namespace engine
