#include "engine/platform/FileWatch.h"

#ifdef __EMSCRIPTEN__

// A browser has no files to watch: the watch says so and sees nothing.
namespace engine {
FileWatch::FileWatch() : error_("a browser has no file notifications") {}
FileWatch::~FileWatch() = default;
void FileWatch::watch(const std::set<std::filesystem::path>&) {}
std::set<std::filesystem::path> FileWatch::changes() {
    return {};
}
}  // namespace engine

#else

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
// A save that ends in a closed file, a rename into the folder, a rename away or a removal:
// a file still being written is read only once it is closed.
constexpr std::uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR | IN_EXCL_UNLINK;
}  // namespace

FileWatch::FileWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0)
        error_ = std::string("file notifications are not available: ") + std::strerror(errno);
}

FileWatch::~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void FileWatch::watch(const std::set<std::filesystem::path>& files) {
    if (fd_ < 0) return;
    std::set<std::filesystem::path> wanted;
    for (const auto& f : files) wanted.insert(f.parent_path());
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (wanted.erase(it->second)) {
            ++it;
            continue;
        }
        inotify_rm_watch(fd_, it->first);
        it = folders_.erase(it);
    }
    for (const auto& folder : wanted) {
        const int wd = inotify_add_watch(fd_, folder.c_str(), kEvents);
        // A folder that is gone is simply not watched; its files are reported missing when read.
        if (wd >= 0) folders_[wd] = folder;
    }
}

std::set<std::filesystem::path> FileWatch::changes() {
    std::set<std::filesystem::path> out;
    if (fd_ < 0) return out;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;  // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + e->len);
            if (e->mask & IN_Q_OVERFLOW) {
                for (const auto& [wd, folder] : folders_) out.insert(folder);
                continue;
            }
            const auto folder = folders_.find(e->wd);
            if (folder == folders_.end()) continue;
            if (e->mask & IN_IGNORED) {
                folders_.erase(folder);  // the folder itself went away
                continue;
            }
            if (e->len > 0) out.insert(folder->second / e->name);
        }
    }
    return out;
}

}  // namespace engine

#endif
