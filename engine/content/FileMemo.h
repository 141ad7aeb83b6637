#pragma once
// Each runtime loads its content anew (the bot makes one runtime per level), but the files
// rarely change within a process: loaders keep what they made from a file and hand it out again
// while the file holds the same bytes.
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

/// What loaders made from files, by file path, for the whole process. A value is handed out
/// again only for exactly the bytes it was made from, so an edited file is always made anew,
/// however soon after the last read and whatever its size and time stamps. Thread-safe.
template <class T>
class FileMemo {
  public:
    /// Holds at most `capacity` bytes of file text; a memo that would grow past it starts over.
    explicit FileMemo(std::size_t capacity) : capacity_(capacity) {}

    /// What `keep` stored for `file` made from exactly `bytes`; null when there is none.
    std::shared_ptr<const T> find(const std::filesystem::path& file, std::string_view bytes) const {
        const std::lock_guard lock(mutex_);
        auto it = entries_.find(file.native());
        if (it == entries_.end() || it->second.bytes != bytes) return nullptr;
        return it->second.value;
    }

    /// Keeps `value` as what `bytes` of `file` make, in place of what the file made before.
    void keep(const std::filesystem::path& file, std::string bytes,
              std::shared_ptr<const T> value) {
        const std::lock_guard lock(mutex_);
        if (auto it = entries_.find(file.native()); it != entries_.end()) {
            held_ -= it->second.bytes.size();
            entries_.erase(it);
        }
        if (bytes.size() > capacity_) return;
        // Only a process that reads very many different files gets here (a fuzzer).
        if (held_ + bytes.size() > capacity_) {
            entries_.clear();
            held_ = 0;
        }
        held_ += bytes.size();
        entries_.emplace(file.native(), Entry{std::move(bytes), std::move(value)});
    }

  private:
    struct Entry {
        std::string bytes;
        std::shared_ptr<const T> value;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::size_t capacity_;
    std::size_t held_ = 0;
};

}  // namespace engine
