/*
 * Builds a small content folder in the temporary directory and validates it in a world of its own.
 * Files must be written before `problems` is called.
 */
#include "tests/support/ContentFolder.h"

#include <unistd.h>

#include <fstream>

#include "engine/content/Content.h"
#include "tests/support/World.h"

namespace test {

ContentFolder::ContentFolder(const std::string& tag)
    : dir_(std::filesystem::temp_directory_path() /
           ("longshot-" + tag + "-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same id may have left.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "scenes");
    write("build.json", R"({ "scenes": ["scenes/s.json"] })");
}

ContentFolder::~ContentFolder() {
    std::filesystem::remove_all(dir_);
}

void ContentFolder::write(const std::string& rel, const std::string& bytes) {
    const auto file = dir_ / rel;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

void ContentFolder::scene(const std::string& objects) {
    // `objects` is pasted in unchecked, so a test can also write a broken scene.
    write("scenes/s.json", R"({ "name": "s", "objects": )" + objects + " }");
}

std::vector<std::string> ContentFolder::problems(
    const std::function<void(engine::Runtime&)>& prepare) {
    World w(dir_);
    // Types must be registered before validation; calling an empty std::function would throw.
    if (prepare) prepare(w.rt());
    std::vector<std::string> out;
    for (auto& e : engine::content().validateAll()) out.push_back(e.format());
    return out;
}

}  // namespace test
