#pragma once
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Service.h"

namespace engine {

class Runtime;

/// Text resources larger than this are not read; the longest packaged one holds a few KiB.
inline constexpr std::size_t kMaxTextResourceBytes = 1u << 20;

/// Packaged text resources: `content/resources/<path>.txt`, loaded by path.
class Resources : public Service {
  public:
    Resources(Runtime& runtime, std::filesystem::path folder)
        : runtime_(runtime), folder_(std::move(folder)) {}

    /// The text at `path` (no extension), or nothing when there is no such resource.
    /// A path that leaves the resource folder is refused, and so is anything but a regular
    /// file of at most `kMaxTextResourceBytes`, with one line in the log.
    std::optional<std::string> loadText(const std::string& path) const;
    const std::filesystem::path& folder() const { return folder_; }
    /// Every file a text was read from so far.
    const std::set<std::filesystem::path>& filesRead() const { return read_; }

  private:
    Runtime& runtime_;
    std::filesystem::path folder_;
    mutable std::set<std::filesystem::path> read_;
};

/// The current runtime's text resources.
Resources& resources();

}  // namespace engine
