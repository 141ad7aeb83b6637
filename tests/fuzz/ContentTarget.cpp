/*
 * Feeds arbitrary bytes to the content loader as up to three files: a scene, a shared level frame
 * and a prefab. The input is split at zero bytes and written into a private copy of the real
 * content, then a new runtime validates all of it. The copy is made once per process and reused,
 * so each run rewrites all three files.
 */
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/Engine.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "game/Game.h"
#include "tests/fuzz/Targets.h"

namespace fuzz {

namespace {

std::string slurp(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const std::filesystem::path& f, std::string_view bytes) {
    std::ofstream(f, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

/// A copy of the real content whose build list holds only the fuzzed scene.
struct Folder {
    std::filesystem::path root;
    std::array<std::filesystem::path, 3> files;
    std::array<std::string, 3> real;  // put back when an input leaves a text out

    Folder() {
        // The process id keeps fuzzers running side by side out of each other's folders.
        root = std::filesystem::temp_directory_path() /
               ("longshot-fuzz-content-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::copy(std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content", root,
                              std::filesystem::copy_options::recursive);
        put(root / "build.json", R"({ "scenes": [ "scenes/s.json" ] })");
        files = {root / "scenes/s.json", root / "scenes/shared/level_frame.json",
                 root / "prefabs/enemy_walker.json"};
        // Starts at 1 because the scene has no real text to fall back on; every input supplies it.
        for (std::size_t i = 1; i < files.size(); ++i) real[i] = slurp(files[i]);
    }
    ~Folder() {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

int content(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::array<std::optional<std::string_view>, 3> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The last text takes all that remains, further zero bytes included. An input "A", zero,
        // "B" sets the scene and the frame and leaves the prefab real, while "A", zero sets an
        // empty frame.
        const std::size_t cut = i + 1 < texts.size() ? rest.find('\0') : rest.npos;
        texts[i] = rest.substr(0, cut);
        if (cut == rest.npos) break;
        rest.remove_prefix(cut + 1);
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        put(folder.files[i], texts[i] ? *texts[i] : std::string_view(folder.real[i]));
    resetGameState();
    engine::Runtime rt;
    engine::installEngine(rt, folder.root);
    installGame(rt);
    // Errors are expected and dropped; formatting them puts that code under test too.
    for (const auto& e : rt.service<engine::Content>()->validateAll()) (void)e.format();
    resetGameState();
    return 0;
}

}  // namespace fuzz
