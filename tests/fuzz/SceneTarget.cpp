#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/Engine.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scenes.h"
#include "engine/input/InputScript.h"
#include "engine/input/ScriptedInput.h"
#include "game/Game.h"
#include "tests/fuzz/Targets.h"

namespace fuzz {

namespace {

/// A copy of the real content whose build list holds the fuzzed scene alone.
struct Folder {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("longshot-fuzz-scene-" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::remove_all(root);
        std::filesystem::copy(std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content", root,
                              std::filesystem::copy_options::recursive);
        std::ofstream(root / "build.json") << R"({ "scenes": [ "scenes/s.json" ] })";
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// A shot at the middle of the screen, then a tap where the briefing and the chest sit.
constexpr std::string_view kTouches =
    "0.2 press 640 360\n0.3 release\n0.6 press 640 360\n0.8 move 30 -10\n1.2 release\n"
    "1.6 press 640 300\n1.65 release\n";

}  // namespace

int scene(const std::uint8_t* data, std::size_t size) {
    static Folder folder;
    std::ofstream(folder.root / "scenes/s.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    resetGameState();
    {
        engine::Runtime rt;
        engine::installEngine(rt, folder.root);
        installGame(rt);
        auto& content = *rt.service<engine::Content>();
        // Only a scene the game would play is played: the program checks its content first.
        if (content.attach() && content.validateAll().empty() && rt.scenes().load(0)) {
            engine::scriptedInput().play(engine::parseInputScript(kTouches, "touches").actions);
            for (int frame = 0; frame < 60; ++frame) rt.frame(1.0 / 30.0);
        }
    }
    resetGameState();
    return 0;
}

}  // namespace fuzz
