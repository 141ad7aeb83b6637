#pragma once
#include <filesystem>
#include <string>

namespace test {

/// The whole of `file`, byte for byte; empty when it cannot be read.
std::string slurp(const std::filesystem::path& file);

/// A fresh folder of the test's own under the system's temporary folder, named after `tag` and
/// the process, removed with everything in it when the object goes.
class TempFolder {
  public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// `name` inside the folder, as text for a command line.
    std::string operator()(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace test
