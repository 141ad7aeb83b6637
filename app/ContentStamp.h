#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What a content folder, a scene file from outside it (if any) and this program are made of
/// now: every file's path, size and time of change, the bytes of JSON files changed in the
/// last few seconds, and the program's own. Equal keys mean an earlier check still holds.
std::string contentKey(const std::filesystem::path& content,
                       const std::filesystem::path& sceneFile = {});

/// Content checks remembered in one small file (by default beside the program), so that a
/// start does not check content that was already found valid.
class ContentStamp {
  public:
    /// The stamp file beside the running program.
    ContentStamp();
    explicit ContentStamp(std::filesystem::path file) : file_(std::move(file)) {}

    /// True when content with this key was found valid before.
    bool holds(const std::string& key) const { return sceneNames(key).has_value(); }
    /// The build list's scene names kept with the key when content with it was found valid
    /// (empty when none were kept); nothing when it was not found valid.
    std::optional<std::vector<std::string>> sceneNames(const std::string& key) const;
    /// Remembers that content with this key is valid, with its build list's scene names; false
    /// when the file cannot be written (the check then simply runs again next time).
    bool add(const std::string& key, const std::vector<std::string>& sceneNames = {}) const;

  private:
    std::filesystem::path file_;
};

}  // namespace app
