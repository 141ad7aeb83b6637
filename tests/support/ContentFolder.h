#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace test {

/// A content folder of the test's own, removed afterwards. Its build list holds one scene,
/// scenes/s.json, which `scene` writes.
class ContentFolder {
  public:
    /// A fresh folder named after `tag` and the process.
    explicit ContentFolder(const std::string& tag);
    ~ContentFolder();
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    /// Writes `bytes` to `rel` inside the folder, making its folders.
    void write(const std::string& rel, const std::string& bytes);
    /// Writes the scene with these objects (a JSON array).
    void scene(const std::string& objects);
    /// Every problem validation finds, formatted; `prepare` registers the test's own types.
    std::vector<std::string> problems(const std::function<void(engine::Runtime&)>& prepare = {});

  private:
    std::filesystem::path dir_;
};

}  // namespace test
