/*
 * Plays small scenes from a temporary content folder, rewrites files in it and checks how the
 * running game takes the change. In the fixture's tests a save goes through write, frames then
 * steps the runtime and the watch, and the outcome is read from the trace, the scene's objects and
 * the overlay. Nothing reacts to a save until frames runs. The last test drives the built command
 * through a shell instead and reads the trace file it leaves.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/SceneWatch.h"
#include "app/Setup.h"
#include "game/Game.h"
#include "game/rifle/CameraRotation.h"
#include "tests/support/Command.h"

namespace {

constexpr const char* kSceneA = R"({ "name": "a", "objects": [
  { "name": "Old" },
  { "name": "Rifle", "components": [ { "type": "CameraRotation" } ] },
  { "prefab": "prefabs/crate", "name": "Crate" } ] })";

// Differs from kSceneA only in the first object's name, so that name tells which save is loaded.
// The name is pasted in unescaped and must need no JSON escaping.
std::string withObject(const std::string& name) {
    return R"({ "name": "a", "objects": [ { "name": ")" + name + R"(" },
  { "name": "Rifle", "components": [ { "type": "CameraRotation" } ] },
  { "prefab": "prefabs/crate", "name": "Crate" } ] })";
}

/// A content folder of two scenes, one of which uses a prefab, played with a watch on it.
struct WatchTest : ::testing::Test {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the path, so the constructor clears it first.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("longshot-watch-" + std::to_string(::getpid()));
    // Declared before the runtime, which writes to it, so that it is destroyed after it.
    std::ostringstream trace;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<app::SceneWatch> watch;

    WatchTest() {
        std::filesystem::remove_all(dir);
        write("build.json", R"({ "scenes": [ "scenes/a.json", "scenes/b.json" ] })");
        write("scenes/a.json", kSceneA);
        write("scenes/b.json", R"({ "name": "b", "objects": [ { "name": "Plain" } ] })");
        write("prefabs/crate.json", R"({ "name": "Crate", "children": [ { "name": "Lid" } ] })");
        // Game state lives outside the runtime, so it is reset before one is made and again once
        // it is gone.
        resetGameState();
        rt = std::make_unique<engine::Runtime>();
        app::installAll(*rt, dir);
        EXPECT_TRUE(rt->service<engine::Content>()->attach());
        rt->trace().open(&trace);
        watch = std::make_unique<app::SceneWatch>(*rt, dir, std::filesystem::path());
        EXPECT_EQ(watch->error(), "");
    }
    ~WatchTest() override {
        // The watch was built on the runtime and goes first; the folder goes last, when neither is
        // left.
        watch.reset();
        rt.reset();
        resetGameState();
        std::filesystem::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& bytes) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The temporary stream truncates the file and closes at the end of the statement, so the
        // full text is written before the next frame.
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt->frame(1.0 / 120.0);
            watch->afterFrame();
        }
    }
    /// The trace's events called `ev`.
    std::vector<nlohmann::json> events(const std::string& ev) const {
        // The trace is parsed from its start on each call, so counts include earlier steps of the
        // same test.
        std::vector<nlohmann::json> out;
        std::istringstream lines(trace.str());
        for (std::string line; std::getline(lines, line);)
            if (auto j = nlohmann::json::parse(line); j["ev"] == ev) out.push_back(j);
        return out;
    }
};

TEST_F(WatchTest, ASavedSceneReloadsOnceAtTheNextFrameWithTheAimKept) {
    rt->scenes().load(0);
    frames(3);
    auto* view = rt->findPath("Rifle")->getComponent<CameraRotation>();
    // The scene file gives no yaw or pitch, so finding 7 and -4 after the reload shows they were
    // carried over.
    view->yaw = 7.f;
    view->pitch = -4.f;
    write("scenes/a.json", withObject("New"));
    frames(3);

    const auto reloads = events("reload");
    ASSERT_EQ(reloads.size(), 1u) << trace.str();
    EXPECT_EQ(reloads[0]["files"], nlohmann::json::array({"scenes/a.json"}));
    const auto scenes = events("scene");
    // One scene event comes from load(0), the other from the reload, one frame later: a reload
    // traced in frame 4 needs its scene in frame 5.
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[1]["index"], 0);
    EXPECT_EQ(scenes[1]["frame"], reloads[0]["frame"].get<int>() + 1);
    EXPECT_NE(rt->findPath("New"), nullptr);
    EXPECT_EQ(rt->findPath("Old"), nullptr);
    // Looked up again, because the earlier pointer belongs to the scene that was replaced.
    view = rt->findPath("Rifle")->getComponent<CameraRotation>();
    EXPECT_EQ(view->yaw, 7.f);
    EXPECT_EQ(view->pitch, -4.f);
    EXPECT_FALSE(watch->overlay({1280, 720}).empty()) << "the notice shows";
    EXPECT_EQ(watch->overlay({1280, 720})[0].text, "已重新加载");
    // 240 frames of 1/120 s are two seconds of game time.
    frames(240);
    EXPECT_TRUE(watch->overlay({1280, 720}).empty()) << "the notice is gone after a moment";
}

TEST_F(WatchTest, ASaveWithProblemsKeepsTheSceneAndShowsThemUntilAGoodSave) {
    const auto saved = [this](std::string bytes) {
        // Copies the text, which would otherwise be gone when the stored function runs.
        return [=, this] { write("scenes/a.json", bytes); };
    };
    const auto scene = dir / "scenes/a.json";
    const struct {
        const char* what;
        std::function<void()> save;
        std::string problem;
    } cases[] = {
        {"broken JSON", saved(R"({ "name": "a", "objects": [ )"), "scenes/a.json: invalid JSON"},
        {"an unknown type",
         saved(
             R"({ "name": "a", "objects": [ { "name": "New", "components": [ { "type": "Nope" } ] } ] })"),
         "scenes/a.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {"a missing prefab",
         saved(R"({ "name": "a", "objects": [ { "prefab": "prefabs/gone" } ] })"),
         "prefabs/gone.json: cannot be read"},
        {"a file over the size cap", saved(std::string(5u << 20, ' ')),
         "scenes/a.json: is larger than 4 MiB"},
        // Read as every content file is: refused without being opened, so the game never waits.
        {"a FIFO in its place",
         [&] {
             // mkfifo fails if the path exists, so the scene file is removed first.
             std::filesystem::remove(scene);
             ASSERT_EQ(::mkfifo(scene.c_str(), 0600), 0);
         },
         "scenes/a.json: is a FIFO, not a regular file"},
    };
    rt->scenes().load(0);
    frames(2);
    // Good reloads so far. While it is 0 the scene still holds "Old"; from the second case on it
    // holds "New" from the previous round.
    std::size_t good = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.save();
        frames(3);
        EXPECT_EQ(events("reload").size(), good);
        ASSERT_FALSE(watch->problems().empty());
        // A search from position 0 can match only at the start, so this tests a prefix and leaves
        // the wording after it free.
        EXPECT_EQ(watch->problems()[0].rfind(c.problem, 0), 0u) << watch->problems()[0];
        EXPECT_NE(rt->findPath(good ? "New" : "Old"), nullptr) << "the scene goes on";
        const auto shapes = watch->overlay({1280, 720});
        ASSERT_FALSE(shapes.empty());
        EXPECT_NE(shapes.back().text.find(c.problem), std::string::npos) << shapes.back().text;
        const auto refused = events("reloadProblems");
        ASSERT_FALSE(refused.empty());
        EXPECT_EQ(refused.back()["problems"][0], watch->problems()[0]);

        // Needed after the FIFO case: opening a FIFO for writing would block until something reads
        // it.
        std::filesystem::remove(scene);
        write("scenes/a.json", withObject("New"));
        frames(3);
        // From the second round the good text equals the one already loaded, yet saving it after a
        // refused save still counts as a reload.
        EXPECT_EQ(events("reload").size(), ++good);
        EXPECT_TRUE(watch->problems().empty());
        EXPECT_TRUE(watch->overlay({1280, 720}).size() == 1) << "only the notice";
        EXPECT_NE(rt->findPath("New"), nullptr);
        EXPECT_EQ(rt->findPath("Old"), nullptr);
    }
}

TEST_F(WatchTest, APrefabSaveReloadsTheSceneThatUsesItAndNotOneThatDoesNot) {
    rt->scenes().load(0);
    frames(2);
    ASSERT_NE(rt->findPath("Crate/Lid"), nullptr);
    write("prefabs/crate.json", R"({ "name": "Crate", "children": [ { "name": "Hinge" } ] })");
    frames(3);
    ASSERT_EQ(events("reload").size(), 1u) << trace.str();
    EXPECT_EQ(events("reload")[0]["files"], nlohmann::json::array({"prefabs/crate.json"}));
    EXPECT_NE(rt->findPath("Crate/Hinge"), nullptr);
    EXPECT_EQ(rt->findPath("Crate/Lid"), nullptr);

    rt->scenes().load(1);
    frames(2);
    write("prefabs/crate.json", R"({ "name": "Crate", "children": [ { "name": "Lid" } ] })");
    frames(3);
    // Scene b uses no prefab, so the count stays at the one reload from before.
    EXPECT_EQ(events("reload").size(), 1u) << trace.str();
    // Three scene events: load(0), the prefab's reload and load(1).
    EXPECT_EQ(events("scene").size(), 3u);
    EXPECT_NE(rt->findPath("Plain"), nullptr);
}

TEST_F(WatchTest, AHeadlessWatchedRunOfTheCommandReloadsASavedScene) {
    // The run keeps its frames to real time; the save comes once it has printed its scene.
    const auto out = dir / "out.txt";
    const auto traced = dir / "run.jsonl";
    const std::string play = std::string(LONGSHOT_BINARY) + " play --headless --watch --content " +
                             dir.string() + " --scene 0 --seconds 3 --trace " + traced.string() +
                             " --data-dir " + (dir / "data").string();
    const std::string save =
        "cp " + (dir / "next.json").string() + " " + (dir / "scenes/a.json").string();
    write("next.json", withObject("New"));
    const auto r =
        test::runCommand(play + " > " + out.string() +
                         " 2>&1 & pid=$!; for i in $(seq 200); do grep -q '^scene 0' " +
                         out.string() + " && break; sleep 0.05; done; " + save + "; wait $pid");
    EXPECT_EQ(r.code, 0) << r.out;
    std::ifstream in(traced);
    int reloads = 0, scenes = 0;
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        // Each comparison adds 0 or 1. One reload and two scenes are expected: the first load and
        // the one after the save.
        reloads += j["ev"] == "reload";
        scenes += j["ev"] == "scene";
    }
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(scenes, 2);
}

}  // namespace
