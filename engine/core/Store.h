#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace engine {

class Log;
class Trace;

/// Files larger than this are not read as a store; a real one holds a handful of keys.
inline constexpr std::uintmax_t kMaxStoreFileBytes = 1u << 20;

/// Persistent integer key-value store: one JSON object in a file, rewritten atomically on
/// every change. A value that is not a 32-bit integer is dropped with one line naming its key;
/// an unreadable file reads as empty with one line. Before a file that was not read whole is
/// replaced, it is kept beside itself ("prefs.json.unreadable", then ".unreadable.1", ...).
class Store {
  public:
    /// Memory-only store (nothing is written) until `open` is called.
    Store() = default;
    /// Loads `file` (missing: empty) and writes every change back to it.
    void open(std::filesystem::path file, Log* log);
    void setTrace(Trace* trace) { trace_ = trace; }

    /// The stored value of `key`, or `fallback` when there is none.
    int getInt(const std::string& key, int fallback = 0) const;
    /// Stores `value` under `key`.
    void setInt(const std::string& key, int value);
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    /// Removes every key.
    void deleteAll();
    const std::map<std::string, int>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }

    /// Where the file that was not read whole was kept, once a change replaced it.
    const std::filesystem::path& keptCopy() const { return keptCopy_; }

  private:
    void save();
    void report(const std::string& problem) const;
    bool keepUnreadFile();

    std::filesystem::path file_;
    std::map<std::string, int> values_;
    bool readWhole_ = true;  // false while the file holds something this store dropped
    bool keepFailureReported_ = false;
    std::filesystem::path keptCopy_;
    Log* log_ = nullptr;
    Trace* trace_ = nullptr;
};

}  // namespace engine
