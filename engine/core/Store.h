#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
/// Only a regular file is read or replaced: anything else (a folder, a FIFO, a device, a
/// symbolic link) reads as an empty store and is left as it is. Several processes may share
/// the file: each change is written under an advisory lock on the folder, over what the file
/// holds by then, so that a key another process wrote is not lost.
class Store {
  public:
    /// Memory-only store (nothing is written) until `open` is called.
    Store() = default;
    /// Loads `file` (missing: empty) and writes every change back to it.
    void open(std::filesystem::path file, Log* log);
    void setTrace(Trace* trace) { trace_ = trace; }
    /// Called once, the first time a change cannot be kept on disk, with why (one line that
    /// names the file); play goes on with the values in memory.
    void onCannotKeep(std::function<void(const std::string& why)> handler) {
        onCannotKeep_ = std::move(handler);
    }

    /// The stored value of `key`, or `fallback` when there is none.
    int getInt(const std::string& key, int fallback = 0) const;
    /// Stores `value` under `key`.
    void setInt(const std::string& key, int value);
    /// Whether `key` holds a value.
    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    /// Removes every key.
    void deleteAll();
    /// Every key with its value, as this process sees them.
    const std::map<std::string, int>& values() const { return values_; }
    /// The file given to `open`; empty for a memory-only store.
    const std::filesystem::path& file() const { return file_; }

    /// Where the file that was not read whole was kept, once a change replaced it.
    const std::filesystem::path& keptCopy() const { return keptCopy_; }
    /// Why changes are not kept on disk (the line given to `onCannotKeep`); empty while
    /// they are.
    const std::string& cannotKeep() const { return cannotKeep_; }

  private:
    struct Reading;
    Reading read(bool reportProblems);
    void save();
    bool writeMerged(std::map<std::string, int>& merged, std::string& why);
    void report(const std::string& problem) const;
    void reportCannotKeep(const std::string& why);
    bool keepUnreadFile(std::string& why);

    std::filesystem::path file_;
    std::map<std::string, int> values_;
    // What this process changed since the file last took its changes: a key's new value, and
    // whether every key was removed first.
    std::map<std::string, int> changed_;
    bool clearedAll_ = false;
    bool oddFile_ = false;  // the file is not a regular one: never read again nor replaced
    std::filesystem::path keptCopy_;
    std::string cannotKeep_;
    std::function<void(const std::string&)> onCannotKeep_;
    Log* log_ = nullptr;
    Trace* trace_ = nullptr;
};

}  // namespace engine
