#include "engine/core/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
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

void Store::open(std::filesystem::path file, Log* log) {
    file_ = std::move(file);
    log_ = log;
    values_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    if (!in) {
        problem = "cannot be read";
    } else {
        auto j = nlohmann::json::parse(text.str(), nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            problem = "is not a JSON object of keys to integers";
        } else {
            for (auto& [k, v] : j.items()) {
                if (!v.is_number_integer()) {
                    problem = "holds a non-integer value under \"" + k + "\"";
                    values_.clear();
                    break;
                }
                values_[k] = v.get<int>();
            }
        }
    }
    if (!problem.empty() && log_)
        log_->warning("Store " + file_.string() + " " + problem + "; starting with an empty store");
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

void Store::deleteKey(const std::string& key) {
    if (values_.erase(key)) save();
}

void Store::deleteAll() {
    values_.clear();
    save();
}

void Store::save() {
    if (file_.empty()) return;
    // Write a sibling file and rename it over the old one: a crash leaves one or the other whole.
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string tmp = file_.string() + ".tmp";
    const std::string data = nlohmann::json(values_).dump(2) + "\n";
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
