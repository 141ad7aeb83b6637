/*
 * Tests the playing of timed input scripts, from a text, from a file and as single clicks. Each
 * test runs a number of 0.1 s frames in a world that holds a logging component, then compares the
 * whole log, so an event in the wrong frame or one too many fails it. Clicks name an object by
 * path and depend on a resolver function that turns the path into a point.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/content/Schema.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

/// Writes what the primary pointer did in each frame that saw something, as "frame:what".
class PointerLog : public Component {
  public:
    std::vector<std::string> lines;
    void update() override {
        const Input& in = input();
        const std::string frame = std::to_string(time().frameCount()) + ":";
        if (in.getMouseButtonDown(0)) lines.push_back(frame + "down " + at(in.mousePosition()));
        // The touch list may be empty, and getTouch() throws for an index outside it, so the count
        // is tested first.
        if (in.touchCount() > 0 && in.getTouch(0).phase == TouchPhase::Moved)
            lines.push_back(frame + "moved " + at(in.getTouch(0).deltaPosition));
        if (in.getMouseButtonUp(0)) lines.push_back(frame + "up");
    }
    static std::string at(Vec2 p) {
        return std::to_string(int(p.x)) + "," + std::to_string(int(p.y));
    }
};

struct ScriptedInputTest : ::testing::Test {
    test::World w;
    ScriptedInput& drive = scriptedInput();
    PointerLog* log = nullptr;
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("longshot-input-" + std::to_string(::getpid()) + ".txt");

    ScriptedInputTest() {
        registerComponent<PointerLog>(w.rt().registry(), "PointerLog");
        log = &w.add<PointerLog>(w.create("Log"));
        w.dt = 0.1;
    }
    // Removing a file that does not exist is no error, so tests that write none can share this
    // destructor.
    ~ScriptedInputTest() override { std::filesystem::remove(file); }
    void write(const std::string& text) { std::ofstream(file) << text; }
    /// Play `text` as a script and run `frames` frames.
    void play(const std::string& text, int frames) {
        auto script = parseInputScript(text, "play.txt");
        // A failed ASSERT leaves only this helper; the calling test goes on and compares a log
        // without the script's events.
        ASSERT_TRUE(script.ok()) << script.error;
        drive.play(std::move(script.actions));
        w.step(frames);
    }
};

TEST_F(ScriptedInputTest, LinesAreQueuedWhenTheirRealTimeHasCome) {
    // Frame n starts at real time (n - 1) * 0.1 s.
    play("0.5 press 640 360\n0.6 move 12 -4\n1.2 release\n", 15);
    // The press at 0.5 s is due when frame 6 starts, (6 - 1) * 0.1 s; 0.6 s gives frame 7 and 1.2
    // s gives frame 13.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"6:down 640,360", "7:moved 12,-4", "13:up"}));
    EXPECT_EQ(drive.pendingActions(), 0u);
}

TEST_F(ScriptedInputTest, ScriptRunsOnRealTimeWhileGameTimeStands) {
    // With a time scale of 0 game time stands still, so a script tied to it would not reach 0.3 s;
    // by real time that is frame 4.
    w.rt().time().setTimeScale(0.f);
    play("0.3 press 1 2\n0.3 release\n", 5);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"4:down 1,2", "4:up"}))
        << "lines due in the same frame come together";
}

TEST_F(ScriptedInputTest, LoadPlaysAFileOrNamesTheBadLine) {
    write("# aim and fire\n0.2 press 10 20\n0.4 release\n");
    std::string error;
    EXPECT_TRUE(drive.load(file, error)) << error;
    w.step(6);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"3:down 10,20", "5:up"}));

    // The first line is good, yet it is not queued either: one bad line rejects the script as a
    // whole.
    write("0.2 press 10 20\n0.3 prss 1 2\n");
    ASSERT_FALSE(drive.load(file, error));
    EXPECT_EQ(error, file.string() +
                         ":2: unknown action \"prss\" (expected press, move, release or click)");
    EXPECT_EQ(drive.pendingActions(), 0u) << "a bad script plays nothing";

    ASSERT_FALSE(drive.load(file.string() + ".none", error));
    EXPECT_EQ(error, file.string() + ".none: cannot be read");
}

TEST_F(ScriptedInputTest, ClickPressesAtTheResolvedPointAndReleasesTheNextFrame) {
    std::vector<std::string> asked;
    drive.setClickResolver([&](std::string_view path) -> std::optional<Vec2> {
        asked.emplace_back(path);
        if (path == "Canvas/Ok") return Vec2(300.f, 40.f);
        return std::nullopt;
    });
    EXPECT_TRUE(drive.click("Canvas/Ok"));
    w.step(3);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"1:down 300,40", "2:up"}));

    log->lines.clear();
    // Three frames have run already and the click still lands in frame 6, so script times count
    // from the start of the world's real time, not from the call to play().
    play("0.5 click Canvas/Ok\n", 4);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"6:down 300,40", "7:up"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"Canvas/Ok", "Canvas/Ok"}));
}

TEST_F(ScriptedInputTest, ClickOnAMissingObjectIsLoggedAndTheScriptGoesOn) {
    drive.setClickResolver([](std::string_view) { return std::nullopt; });
    play("0.1 click Canvas/Gone\n0.2 press 5 5\n", 4);
    EXPECT_EQ(w.errorCount(), 1);
    EXPECT_TRUE(
        w.logged("click: no active object at \"Canvas/Gone\" (input script play.txt:1: 0.1 click "
                 "Canvas/Gone)"));
    // The failed click in frame 2 leaves no pointer event, and the press at 0.2 s comes in frame 3
    // as planned.
    EXPECT_EQ(log->lines, (std::vector<std::string>{"3:down 5,5"}));

    // A direct click has no script line behind it, so its message ends at the path.
    EXPECT_FALSE(drive.click("Elsewhere"));
    EXPECT_TRUE(w.logged("click: no active object at \"Elsewhere\""));
}

}  // namespace
