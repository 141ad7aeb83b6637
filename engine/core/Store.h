#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace engine {

class Log;
class Trace;

/// Persistent integer key-value store: one JSON object in a file, rewritten atomically on
/// every change. An unreadable file reads as empty and is reported once.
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
    void deleteKey(const std::string& key);
    /// Removes every key.
    void deleteAll();
    const std::map<std::string, int>& values() const { return values_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    void save();

    std::filesystem::path file_;
    std::map<std::string, int> values_;
    Log* log_ = nullptr;
    Trace* trace_ = nullptr;
};

}  // namespace engine
