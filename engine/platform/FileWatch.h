#pragma once
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

/// Tells which files changed, through the kernel's file notifications (inotify), never by
/// polling. It watches the folders that hold the files, so a file an editor saves by writing a
/// new one and renaming it over the old is seen as well as one written in place.
class FileWatch {
  public:
    /// Opens the notifications; when the system refuses, `error()` says why and nothing is seen.
    FileWatch();
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    /// Empty while notifications work, else the one line that says why they do not.
    const std::string& error() const { return error_; }
    /// Watches the folders of `files` (absolute paths) from now on, and no others.
    void watch(const std::set<std::filesystem::path>& files);
    /// Every path in a watched folder written, replaced, moved away or removed since the last
    /// call, sorted; never blocks. When the kernel's queue overflowed, every watched folder's
    /// path itself is among them, to say that anything in it may have changed.
    std::set<std::filesystem::path> changes();

  private:
    int fd_ = -1;
    std::string error_;
    std::map<int, std::filesystem::path> folders_;  // by watch descriptor
};

}  // namespace engine
