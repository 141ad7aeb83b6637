// The command's screenshot mode under Xvfb, checked picture by picture, and its fallback when
// there is no display at all.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>

#include "engine/Engine.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/media/Camera.h"
#include "engine/media/Environment.h"
#include "engine/media/MeshRenderer.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Game.h"
#include "tests/support/Command.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// Tests that pass no size use this one, and their literal points assume it: 640, 360 is the middle
// of the screen.
constexpr int W = 1280, H = 720;

using Result = test::CommandResult;

Result run(const std::string& command) {
    return test::runCommand(command);
}

using Rgb = glm::ivec3;

/// A screenshot, addressed in screen pixels (origin bottom left, y up) like the game.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    // The bytes hold the top row first, so y is turned over: in a picture 720 high, y 0.5 reads
    // row 719 and y 719.5 reads row 0. A point outside the picture reads the nearest edge pixel
    // and raises no error, so a wrong position shows up as a wrong colour.
    Rgb at(Vec2 p) const {
        const int x = std::clamp(int(std::floor(p.x)), 0, width - 1);
        const int row = std::clamp(height - 1 - int(std::floor(p.y)), 0, height - 1);
        const std::uint8_t* c = &rgb[(std::size_t(row) * std::size_t(width) + std::size_t(x)) * 3];
        return {c[0], c[1], c[2]};
    }
};

// Alpha is dropped, and channels are rounded, not cut: 0.85 gives 216.75 and so 217.
Rgb bytes(Color c) {
    return Rgb(glm::round(Vec3(c) * 255.f));
}

// The tolerance holds for every channel by itself and includes its bound: 10 and 13 are near at a
// tolerance of 3, 10 and 14 are not.
bool near(Rgb a, Rgb b, int tolerance) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Rgb(tolerance)));
}

::testing::AssertionResult isColor(const Picture& pic, Vec2 p, Rgb expected, int tolerance = 3) {
    const Rgb got = pic.at(p);
    if (near(got, expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at (" << p.x << ", " << p.y << "): (" << got.x << ", " << got.y << ", " << got.z
           << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

/// The same run headless in this process, to ask where things are on the screen: same
/// content, seed, step, frames and input script as the pictured run.
struct Layout {
    Runtime rt;

    glm::ivec2 screen;

    // The state left by an earlier run is cleared before anything is installed, and the seed,
    // preference, screen size and input script are in place before the scene loads, so that its
    // first frame already runs under the conditions of the pictured run.
    Layout(const std::string& scene, const std::filesystem::path& input, int frames,
           glm::ivec2 size = {W, H})
        : screen(size) {
        resetGameState();
        installEngine(rt, test::World::contentDir());
        installGame(rt);
        rt.random().setSeed(1);
        if (!content().attach()) throw std::runtime_error("content did not load");
        // This mirrors the prefs.json that SetUp writes for the pictured run. Change one without
        // the other and the two runs may show different panels.
        rt.store().setInt("HasBeenShowChestPanel", 1);
        app().setScreenSize(size.x, size.y);
        if (!input.empty())
            if (std::string error; !scriptedInput().load(input, error))
                throw std::runtime_error(error);
        // A name made of digits alone is a scene number, as in "2"; anything else, such as the
        // path of a fixture, is loaded as a file.
        if (scene.find_first_not_of("0123456789") == std::string::npos)
            rt.scenes().load(std::stoi(scene));
        else
            rt.scenes().loadFile(scene);
        // A frame is 1/120 s, so 240 frames are 2 seconds and a script's press at 1.0 falls
        // halfway through them.
        for (int i = 0; i < frames; ++i) rt.frame(1.0 / 120.0);
    }
    // Content, input and the UI are reached through global accessors, so the state is reset for
    // the next test. Camera::main() and Environment::current() are meant to be read while the
    // Layout is still alive.
    ~Layout() { resetGameState(); }

    // A missing object throws, which fails the test with its path, so callers can use the
    // reference without a check.
    GameObject& at(const std::string& path) const {
        GameObject* o = rt.findPath(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    Rect rect(const std::string& path) const { return eventSystem().screenRect(at(path)); }
    // The depth is dropped here, so a caller must pick points that lie in front of the camera. The
    // result has y up, as Picture::at expects.
    Vec2 project(const std::string& cameraPath, Vec3 world) const {
        return Vec2(at(cameraPath).getComponent<Camera>()->worldToScreenPoint(world, Vec2(screen)));
    }
};

struct ScreenshotTest : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("longshot-shot-" + std::to_string(::getpid()));
    std::filesystem::path tap = dir / "tap.input";
    const std::string fixture = (test::World::fixturesDir() / "backend/scope_view.json").string();

    void SetUp() override {
        // Skipping here also keeps the test body from running. TearDown still runs, and removing a
        // directory that was never made is no error.
        if (run("command -v xvfb-run").code != 0)
            GTEST_SKIP() << "xvfb-run is not installed (./run installs it)";
        // Tests of one process share this path, so what an earlier one left, saved preferences
        // included, goes first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The first press only takes the level's briefing away.
        std::ofstream(tap) << "0.1 press 900 200\n0.15 release\n";
        // A player who has seen the chest offer once: it does not come up over these pictures.
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data/prefs.json") << "{\"HasBeenShowChestPanel\": 1}\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    /// Runs `longshot play <args> --screenshot` in a virtual display and reads the picture.
    Picture shoot(const std::string& args, glm::ivec2 size = {W, H}) {
        // A number per shot keeps a test that shoots twice from reading its first picture again
        // when the second run writes none.
        const auto file = dir / ("shot" + std::to_string(shots_++) + ".png");
        // The virtual display is at least W by H and grows with the window: a portrait window of
        // 720x1280 gets a display of 1280x1280, 24 bits deep.
        const std::string screen =
            std::to_string(std::max(size.x, W)) + "x" + std::to_string(std::max(size.y, H)) + "x24";
        // Start looking for a free display at a number of this process's own, so that tests
        // running side by side do not race for the same one.
        const std::string display = std::to_string(100 + ::getpid() % 30000);
        const Result r = run(
            "xvfb-run -a -n " + display + " -s '-screen 0 " + screen + "' " + LONGSHOT_BINARY +
            " play " + args + " --screen " + std::to_string(size.x) + "x" + std::to_string(size.y) +
            " --data-dir " + (dir / "data").string() + " --screenshot " + file.string());
        // These checks are EXPECT because a fatal ASSERT cannot be used in a function that returns
        // a value. After a failed run the test goes on, with the command's output in the report.
        EXPECT_EQ(r.code, 0) << r.out;
        Picture pic;
        int channels = 0;
        // The last argument makes the decoder give three bytes per pixel whatever the file holds,
        // which is the stride Picture::at counts with. Without a readable file the picture keeps
        // its size of 0 by 0, and the size checks below report it.
        if (std::uint8_t* data = stbi_load(file.c_str(), &pic.width, &pic.height, &channels, 3)) {
            pic.rgb.assign(data, data + std::size_t(pic.width) * std::size_t(pic.height) * 3);
            stbi_image_free(data);
        }
        EXPECT_EQ(pic.width, size.x) << r.out;
        EXPECT_EQ(pic.height, size.y);
        return pic;
    }

  private:
    int shots_ = 0;
};

/// The ink of a line of `count` characters in `rect`, cut into one cell per character, each
/// cropped to its own ink and scaled to a common grid: every cell must hold some ink, and no
/// two may look alike (missing-glyph boxes all do).
void expectDistinctGlyphs(const Picture& pic, const Rect& rect, int count, Rgb ink) {
    // The wide tolerance takes in the softened edges of the strokes: for white ink, every channel
    // from 195 up counts.
    const auto inked = [&](Vec2 p) { return near(pic.at(p), ink, 60); };
    const auto bounds = [&](Vec2 from, Vec2 to) {
        // The box starts inside out, so an area without ink comes back with min above max, which
        // the ASSERT_LT checks below catch. The far corner is one past the last inked pixel: a
        // single pixel at 5, 7 gives the box from 5, 7 to 6, 8.
        Vec2 lo(1e9f), hi(-1e9f);
        for (float y = from.y; y < to.y; ++y)
            for (float x = from.x; x < to.x; ++x)
                if (inked({x, y})) {
                    lo = glm::min(lo, Vec2(x, y));
                    hi = glm::max(hi, Vec2(x, y) + 1.f);
                }
        return Rect{lo, hi};
    };
    const Rect line = bounds(rect.min, rect.max);
    ASSERT_LT(line.min.x, line.max.x) << "no ink of the text colour in the label's rect";
    constexpr int grid = 24;
    std::vector<std::vector<bool>> cells;
    // Equal cells suit lines whose characters are all equally wide, as the Chinese labels are: 100
    // pixels of ink with 4 characters give cells of 25. Text of mixed widths would be cut through
    // its letters.
    const float cellWidth = line.size().x / float(count);
    for (int c = 0; c < count; ++c) {
        const Rect cell = bounds({line.min.x + cellWidth * float(c), line.min.y},
                                 {line.min.x + cellWidth * float(c + 1), line.max.y});
        ASSERT_LT(cell.min.x, cell.max.x) << "character " << c << " has no ink";
        std::vector<bool> mask;
        int on = 0;
        for (int y = 0; y < grid; ++y)
            for (int x = 0; x < grid; ++x) {
                // Samples are taken at the middle of the grid squares: in a cell 48 pixels wide,
                // the first of the 24 columns is read 1 pixel from the left edge. This scaling
                // lets glyphs of different sizes be compared square by square.
                mask.push_back(inked(cell.min + (Vec2(x, y) + 0.5f) / float(grid) * cell.size()));
                on += mask.back();
            }
        // The limit is 432 of the 576 squares; a solid block would fill them all.
        EXPECT_LT(on, grid * grid * 3 / 4) << "character " << c << " is a filled block";
        cells.push_back(std::move(mask));
    }
    for (std::size_t a = 0; a < cells.size(); ++a)
        for (std::size_t b = a + 1; b < cells.size(); ++b) {
            int differ = 0;
            for (std::size_t i = 0; i < cells[a].size(); ++i) differ += cells[a][i] != cells[b][i];
            // More than 72 of the 576 squares must differ, which leaves room for small differences
            // of sampling between two equal boxes.
            EXPECT_GT(differ, grid * grid / 8)
                << "characters " << a << " and " << b << " look alike";
        }
}

TEST_F(ScreenshotTest, TheMenuShowsItsChineseTextsAsGlyphsOnItsButtons) {
    const Picture pic = shoot("--scene 1 --frames 10");
    // Scene and frame count must match the shot above, or the rects would belong to another moment
    // than the pixels.
    const Layout menu("1", {}, 10);
    EXPECT_TRUE(isColor(pic, {100, 400}, bytes(Color(0.12f, 0.16f, 0.24f, 1)), 2))
        << "the camera's background";
    const Rect button = menu.rect("Canvas/StartButton");
    // Points 4 pixels inside two opposite corners and 4 pixels outside one pin the button's edges,
    // not just its middle.
    EXPECT_TRUE(isColor(pic, button.min + Vec2(4), bytes(Color(0.85f, 0.25f, 0.2f, 1))));
    EXPECT_TRUE(isColor(pic, button.max - Vec2(4), bytes(Color(0.85f, 0.25f, 0.2f, 1))));
    EXPECT_TRUE(isColor(pic, button.min - Vec2(4), bytes(Color(0.12f, 0.16f, 0.24f, 1)), 2))
        << "the button ends at its rect";
    {
        SCOPED_TRACE("title 远射狙击");
        expectDistinctGlyphs(pic, menu.rect("Canvas/Title"), 4, Rgb(255));
    }
    {
        SCOPED_TRACE("button label 开始游戏");
        expectDistinctGlyphs(pic, menu.rect("Canvas/StartButton/Label"), 4, Rgb(255));
    }
}

TEST_F(ScreenshotTest, TheLevelIsDrawnInManyColoursWithItsMeshesOverTheBackground) {
    const Picture pic = shoot("--scene 2 --frames 60 --input " + tap.string());
    const Layout level("2", tap, 60);

    std::map<int, int> histogram;
    // Colours are grouped by the upper four bits of each channel, so slight shading does not count
    // as a new colour: 200, 100, 50 becomes 0xC63.
    for (std::size_t i = 0; i < pic.rgb.size(); i += 3)
        ++histogram[(pic.rgb[i] >> 4) << 8 | (pic.rgb[i + 1] >> 4) << 4 | pic.rgb[i + 2] >> 4];
    int colours = 0, largest = 0;
    for (const auto& [colour, n] : histogram) {
        // A group counts as a colour from a thousandth of the picture, 921 pixels, so stray edge
        // pixels do not raise the number.
        colours += n >= W * H / 1000;
        largest = std::max(largest, n);
    }
    EXPECT_GE(colours, 6);
    EXPECT_LT(double(largest) / (W * H), 0.85) << "one colour fills the picture";

    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    int seen = 0, drawn = 0;
    for (const MeshRenderer* m : level.rt.findObjectsOfType<MeshRenderer>()) {
        const Vec3 p = camera->worldToScreenPoint(m->worldBounds().center, {W, H});
        // A point behind the camera can still project to a place on the screen, so its depth is
        // checked as well. The margin of 10 pixels leaves out meshes whose centre barely touches
        // the edge.
        if (p.z <= camera->nearClipPlane || p.x < 10 || p.x > W - 10 || p.y < 10 || p.y > H - 10)
            continue;
        ++seen;
        // This asks that something other than the background shows at the mesh's centre. A mesh
        // behind another one passes too, so it does not prove that this very mesh is visible.
        drawn += !near(pic.at(Vec2(p)), bytes(camera->backgroundColor), 20);
    }
    EXPECT_GE(seen, 3);
    // At least 70 percent, in whole numbers: of 4 meshes in view, 3 must show, since 30 reaches 28
    // and 20 does not.
    EXPECT_GE(drawn * 10, seen * 7) << drawn << " of " << seen << " meshes in view show";
}

TEST_F(ScreenshotTest, InTheLevelAHeldPressBringsUpTheRiflesScopeAndZoom) {
    const auto hold = dir / "hold.input";
    // The second press is never released, so at frame 240, which is 2 seconds, it has been held
    // for one second.
    std::ofstream(hold) << "0.1 press 900 200\n0.15 release\n1.0 press 640 360\n";
    // The tap script lacks the second press. This picture is the control that shows the dark parts
    // come from holding it.
    const Picture aiming = shoot("--scene 2 --frames 240 --input " + tap.string());
    const Picture scoped = shoot("--scene 2 --frames 240 --input " + hold.string());
    const Layout layout("2", hold, 240);
    ASSERT_TRUE(layout.at("Rifle/RifleHUD/ScopeOverlay").activeInHierarchy());
    EXPECT_LT(Camera::main()->fieldOfView, 20.f) << "the rifle zooms in";

    const Rect lens = layout.rect("Rifle/RifleHUD/ScopeOverlay/Lens");
    const Rect left = layout.rect("Rifle/RifleHUD/ScopeOverlay/Left");
    const Vec2 c = lens.center(), half = lens.size() * 0.5f;
    for (Vec2 p : {left.center(), c + Vec2(half.x * 0.97f, 0.f), c - Vec2(0.f, half.y * 0.97f)}) {
        EXPECT_TRUE(isColor(scoped, p, Rgb(0), 16)) << "the dark bars and ring";
        EXPECT_FALSE(isColor(aiming, p, Rgb(0), 16)) << "nothing dark there before the press";
    }
    // The diagonal offset keeps this point off both lines of the crosshair and well inside the
    // round lens.
    const Vec2 view = c + half * 0.4f;
    EXPECT_GT(std::max({scoped.at(view).x, scoped.at(view).y, scoped.at(view).z}), 60)
        << "the level shows through the lens";
    int crosshair = 0;
    // The walk goes from 60 to 10 percent of the radius left of the centre, half a radius in all.
    // Asking for more than 0.4 of it lets about a fifth of the columns be lighter: with a radius
    // of 300, over 120 of 150 must be dark.
    for (float x = c.x - half.x * 0.6f; x < c.x - half.x * 0.1f; ++x)
        crosshair +=
            std::max({scoped.at({x, c.y}).x, scoped.at({x, c.y}).y, scoped.at({x, c.y}).z}) < 40;
    EXPECT_GT(crosshair, half.x * 0.4f) << "a dark line runs through the middle";
}

TEST_F(ScreenshotTest, TheScopeOverlayAppearsAfterAPressOverBothCamerasZoomedView) {
    const Rgb briefing = bytes(Color(0.2f, 0.3f, 0.6f, 1));
    const Picture before = shoot("--scene " + fixture + " --frames 40");
    for (Vec2 p : {Vec2(20, 20), Vec2(1260, 700), Vec2(640, 600)})
        EXPECT_TRUE(isColor(before, p, briefing)) << "the briefing covers everything";

    // Frame 40 is a third of a second, when the tap has already been released. In this fixture
    // that one press leaves the scope up, unlike in the level, where the first press is spent on
    // the briefing.
    const Picture pic = shoot("--scene " + fixture + " --frames 40 --input " + tap.string());
    const Layout layout(fixture, tap, 40);
    const Rgb black(0);
    for (Vec2 p : {Vec2(20, 20), Vec2(1260, 700), Vec2(640 - 345, 360), Vec2(640 + 345, 360),
                   Vec2(640, 360 + 345)})
        EXPECT_TRUE(isColor(pic, p, black, 16)) << "the dark bars and ring";
    // Right and up from the centre by 200 pixels is about 283 away from it: inside the ring and
    // clear of the crosshair.
    const Rgb sky = pic.at({640 + 200, 360 + 200});
    EXPECT_GT(sky.z, sky.x) << "the sky shows through the lens";
    EXPECT_GT(sky.z, 150);

    // The zoomed main camera: the target's front face spans its projection.
    const float left = layout.project("Main Camera", {-0.5f, 1.5f, -0.5f}).x;
    const float right = layout.project("Main Camera", {0.5f, 1.5f, -0.5f}).x;
    EXPECT_GT(right - left, 250.f) << "at a field of view of 15 the box is wide";
    const auto green = [](Rgb c) { return c.y > c.x + 60 && c.y > c.z + 60; };
    // The row runs 60 pixels below the centre, so it misses the horizontal line of the crosshair
    // and crosses just the vertical one.
    const float row = 360 - 60;
    int greenRun = 0, crosshair = 0;
    for (float x = 300; x < 980; ++x) {
        greenRun += green(pic.at({x, row}));
        if (x >= left && x <= right &&
            std::max({pic.at({x, row}).x, pic.at({x, row}).y, pic.at({x, row}).z}) < 40)
            ++crosshair;
    }
    // The pixels of the crosshair on the target are not green and so are missing from the run. The
    // 8 pixels of tolerance cover them, up to 6 by the check below, and the blended edges of the
    // box.
    EXPECT_NEAR(greenRun, right - left, 8.f);
    EXPECT_GE(crosshair, 1) << "the crosshair crosses the target";
    EXPECT_LE(crosshair, 6);

    // The weapon camera draws after the main one, over the target that is nearer in the world.
    const Vec2 weapon = layout.project("WeaponCamera", {1.5f, 1.4f, 5.f});
    const Rgb w = pic.at(weapon);
    EXPECT_TRUE(w.z > 150 && w.x < 60 && w.y < 90)
        << "(" << w.x << ", " << w.y << ", " << w.z << ") at " << weapon.x << ", " << weapon.y;
}

TEST_F(ScreenshotTest, ImagesAreFilledFromTheirOrigin) {
    const Picture pic = shoot("--scene " + fixture + " --frames 40 --input " + tap.string());
    const Layout layout(fixture, tap, 40);
    const struct {
        const char* path;
        Vec2 filled, empty;
    } cases[] = {
        {"Canvas/Radial", {0.25f, 0.25f}, {0.75f, 0.25f}},  // a quarter: the bottom left
        {"Canvas/Radial", {0.25f, 0.25f}, {0.25f, 0.75f}},
        {"Canvas/Horizontal", {0.25f, 0.5f}, {0.75f, 0.5f}},  // a half: the left
    };
    for (const auto& c : cases) {
        // The points in the table are fractions of the image's rect, so they follow the image
        // wherever the layout puts it.
        const Rect r = layout.rect(c.path);
        EXPECT_TRUE(isColor(pic, r.min + c.filled * r.size(), Rgb(255))) << c.path;
        EXPECT_TRUE(isColor(pic, r.min + c.empty * r.size(), Rgb(0), 16)) << c.path;
    }
}

// Scoped in level 2, whose dawn sky is bright: outside the lens the screen is black except for
// the HUD drawn over it, at every shape of screen a phone may have.
TEST_F(ScreenshotTest, TheScopeMaskLeavesNoWorldOutsideTheLensAtAnyAspect) {
    for (const glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1280, 800),
                                  glm::ivec2(1560, 720), glm::ivec2(720, 1280)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        const auto hold = dir / "hold.input";
        // The first press scales with the screen, so that it lands at the same relative place at
        // every size: at 1024x768 it is at 716.8, 230.4.
        std::ofstream(hold) << "0.1 press " << size.x * 0.7 << ' ' << size.y * 0.3
                            << "\n0.15 release\n1.0 press " << size.x / 2 << ' ' << size.y / 2
                            << '\n';
        const Picture pic = shoot("--scene 2 --frames 240 --input " + hold.string(), size);
        const Layout layout("2", hold, 240, size);
        ASSERT_TRUE(layout.at("Rifle/RifleHUD/ScopeOverlay").activeInHierarchy());
        const Rect lens = layout.rect("Rifle/RifleHUD/ScopeOverlay/Lens");
        // The HUD's own pictures and texts may sit outside the lens.
        std::vector<Rect> hud;
        // Parts of the scope overlay are left out of this list: their rects cover the mask itself,
        // and excusing them would excuse the very pixels under test. The 3 pixels around a rect
        // allow for soft edges.
        const auto addHud = [&](const GameObject& o) {
            if (!o.activeInHierarchy() || o.path().find("ScopeOverlay") != std::string::npos)
                return;
            const Rect r = layout.rect(o.path());
            hud.push_back({r.min - Vec2(3), r.max + Vec2(3)});
        };
        for (const Image* i : layout.rt.findObjectsOfType<Image>()) addHud(i->gameObject());
        for (const Text* t : layout.rt.findObjectsOfType<Text>()) addHud(t->gameObject());
        const Vec2 c = lens.center();
        // The boundary lies at 95 percent of the lens's radius, so the dark ring at the rim is
        // tested along with the bars.
        const float ring = lens.size().x * 0.5f * 0.95f;
        int world = 0, outside = 0;
        for (int y = 0; y < size.y; y += 2)
            for (int x = 0; x < size.x; x += 2) {
                const Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                if (glm::distance(p, c) < ring) continue;
                if (std::any_of(hud.begin(), hud.end(), [&](const Rect& r) {
                        return p.x >= r.min.x && p.x <= r.max.x && p.y >= r.min.y && p.y <= r.max.y;
                    }))
                    continue;
                ++outside;
                const Rgb v = pic.at(p);
                world += std::max({v.x, v.y, v.z}) > 12;
            }
        // Every second pixel in both directions is a quarter of the screen, so this asks for more
        // than a tenth of the samples. Without it, HUD rects that covered everything would let the
        // next check pass with nothing tested.
        EXPECT_GT(outside, size.x * size.y / 40) << "some screen lies outside the lens";
        EXPECT_EQ(world, 0) << "pixels of the world outside the lens";
        // Some of the dawn-lit wall behind the target, whatever the lens's size on this screen:
        // not one point, which a window may darken, and none on the cross hairs.
        int brightest = 0;
        for (const Vec2 at : {Vec2(0.2f, 0.3f), Vec2(0.1f, 0.25f), Vec2(-0.15f, 0.2f),
                              Vec2(0.25f, -0.1f), Vec2(-0.3f, 0.1f)}) {
            // The offsets are fractions of the lens's whole width and height, where the rim is at
            // 0.5. The farthest, 0.2 and 0.3, lies about 0.36 from the centre, inside the glass.
            const Rgb v = pic.at(c + lens.size() * at);
            brightest = std::max({brightest, v.x, v.y, v.z});
        }
        EXPECT_GT(brightest, 120) << "the dawn-lit world shows through the lens";
    }
}

// The crosshair has a dark core and a light edge: it reads on a black night and a white wall.
TEST_F(ScreenshotTest, TheCrosshairStandsOutOnBlackAndOnWhite) {
    for (const int shade : {0, 1}) {
        SCOPED_TRACE(shade ? "on white" : "on black");
        const auto scene = dir / ("plain" + std::to_string(shade) + ".json");
        // The level frame alone, its sky and ground all one shade.
        const std::string rgba = shade ? "[1, 1, 1, 1]" : "[0, 0, 0, 1]";
        std::ofstream(scene) << R"({"name": "plain", "objects": [{"include":
            "scenes/shared/level_frame", "override": {"Environment#Environment": {"skyColor": )"
                             << rgba << R"(, "horizonColor": )" << rgba << R"(, "groundColor": )"
                             << rgba << "}}}]}";
        const auto hold = dir / "hold.input";
        std::ofstream(hold) << "0.1 press 900 200\n0.15 release\n1.0 press 640 360\n";
        const Picture pic =
            shoot("--scene " + scene.string() + " --frames 180 --input " + hold.string());
        const Layout layout(scene.string(), hold, 180);
        // Despite its name, this is the rect of the whole overlay and serves just to check that it
        // has a size. The measurements below use the glass.
        const Rect lens = layout.rect("Rifle/RifleHUD/ScopeOverlay");
        const Rect glass = layout.rect("Rifle/RifleHUD/ScopeOverlay/Lens");
        ASSERT_GT(lens.size().x, 0.f);
        const Vec2 c = glass.center();
        const float half = glass.size().y * 0.5f;
        // Weights of 3, 6 and 1 tenths follow how bright the eye finds red, green and blue. White
        // stays 255, while pure green at 200 gives 120.
        const auto luminance = [](Rgb v) { return (v.x * 3 + v.y * 6 + v.z) / 10; };
        // Along both arms of the cross, each step across the line meets ink of the other shade.
        int steps = 0, contrast = 0;
        // The middle and the rim are left out, from 15 to 80 percent of the radius. With a radius
        // of 360 that is about 78 steps on each arm, well over the 100 asked for below.
        for (float d = half * 0.15f; d < half * 0.8f; d += 3.f)
            for (const Vec2 axis : {Vec2(1, 0), Vec2(0, 1)}) {
                // Swapping the two components of a unit axis gives the direction across it: 1, 0
                // becomes 0, 1.
                const Vec2 across(axis.y, axis.x);
                bool seen = false;
                for (float o = -5.f; o <= 5.f; o += 1.f) {
                    const int l = luminance(pic.at(c + axis * d + across * o));
                    // On white the dark core is looked for, on black the light edge. One of the 11
                    // samples across the arm is enough, so the line may lie a few pixels off the
                    // centre.
                    seen = seen || (shade ? l < 70 : l > 120);
                }
                ++steps;
                contrast += seen;
            }
        EXPECT_GT(steps, 100);
        EXPECT_EQ(contrast, steps) << "steps along the cross without a contrasting line";
    }
}

// In the bullet-time shot of the night level the follow camera shows the level's dark sky.
TEST_F(ScreenshotTest, TheFollowCameraShowsTheNightLevelsOwnSky) {
    const std::string script = std::string(LONGSHOT_SOURCE_DIR) + "/tests/levels/level17.input";
    const int frames = 1530;  // half a second of real time after the last shot
    const Picture pic =
        shoot("--scene 17 --frames " + std::to_string(frames) + " --input " + script);
    const Layout layout("17", script, frames);
    // With the rifle's camera off, the picture cannot come from it. Without this check, a script
    // that no longer reached bullet time would test the wrong camera's sky.
    ASSERT_FALSE(layout.at("Rifle/Main Camera").activeInHierarchy()) << "in bullet time";
    const Environment* night = Environment::current();
    ASSERT_NE(night, nullptr);
    const Rgb zenith = bytes(night->skyColor), horizon = bytes(night->horizonColor);
    for (const Vec2 p : {Vec2(640, 600), Vec2(300, 560), Vec2(980, 560)}) {
        const Rgb v = pic.at(p);
        // The sky blends from one colour to the other, so every channel must lie between the two,
        // whichever is larger, give or take 6: for 10 and 40, from 4 to 46.
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(v, glm::min(zenith, horizon) - 6)) &&
                    glm::all(glm::lessThanEqual(v, glm::max(zenith, horizon) + 6)))
            << "(" << v.x << ", " << v.y << ", " << v.z << ") at " << p.x << ", " << p.y
            << " is not between the night's zenith and horizon";
    }
}

TEST_F(ScreenshotTest, WithoutADisplayPlaySaysHowToSeeTheGame) {
    // Both variables are removed for this command alone, so the test behaves the same on a desktop
    // with an X11 or Wayland session.
    const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") +
                                LONGSHOT_BINARY + " play --frames 3 --data-dir " +
                                (dir / "data").string();
    const Result r = run(command + " --scene 4");
    EXPECT_EQ(r.code, 1) << r.out;
    // Searching backwards from position 0 can match at the very start or not at all, so this means
    // that the output begins with the text.
    EXPECT_EQ(r.out.rfind("longshot play: no display", 0), 0u) << r.out;
    EXPECT_EQ(r.out.find("\nscene "), std::string::npos) << "nothing is played: " << r.out;
    // The line it gives draws the scene asked for, into a picture.
    const std::size_t at = r.out.find("xvfb-run ");
    // The check is fatal because the substr below throws when its start is past the end of the
    // text.
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string line = r.out.substr(at, r.out.find('\n', at) - at);
    EXPECT_NE(line.find(std::string(LONGSHOT_BINARY) + " play --scene 4 "), std::string::npos)
        << line;
    const std::filesystem::path picture = dir / "seen.png";
    // The numbers 17 and 14 are the lengths of the texts replaced and must change with them.
    // Pointing both places into the test's directory lets TearDown remove what the suggested
    // command writes; if either text is absent, replace throws and the test fails.
    line.replace(line.find("/tmp/longshot.png"), 17, picture.string());
    line.replace(line.find("\"$(mktemp -d)\""), 14, (dir / "seen").string());
    const Result shown = run(line);
    EXPECT_EQ(shown.code, 0) << line << "\n" << shown.out;
    EXPECT_TRUE(std::filesystem::is_regular_file(picture)) << line;

    const Result shot = run(command + " --screenshot " + (dir / "x.png").string());
    EXPECT_EQ(shot.code, 1) << shot.out;
    EXPECT_NE(shot.out.find("--screenshot cannot draw: no display"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

TEST_F(ScreenshotTest, AScreenshotNeedsFramesAndAWindow) {
    for (const char* args :
         {"play --screenshot a.png", "play --headless --frames 2 --screenshot a.png"}) {
        const Result r = run(std::string(LONGSHOT_BINARY) + " " + args);
        // Code 2 stands for arguments that do not fit together, as opposed to the 1 returned above
        // when there is no display.
        EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
        EXPECT_EQ(r.out.rfind("longshot: --screenshot", 0), 0u) << r.out;
    }
}

/// The pixels of a picture that are not the magenta of the people fixtures' backdrop and floor,
/// sampled on a grid over a screen rect; the crosshair's lines through `centre` are left out.
struct Mask {
    // The grid is twice as high as it is wide, roughly the outline of a standing person, and has
    // 1152 squares.
    static constexpr int kW = 24, kH = 48;
    std::vector<bool> on = std::vector<bool>(std::size_t(kW * kH));
    Vec3 colour{0.f};
    int count = 0;

    // Comparing channels with each other, not with a fixed colour, also catches the backdrop in
    // shade: 120, 40, 120 is backdrop, 200, 180, 200 is not.
    static bool backdrop(Rgb c) { return c.x > c.y + 50 && c.z > c.y + 50; }

    Mask(const Picture& pic, Rect r, Vec2 centre) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Vec2 p = r.min + (Vec2(x, y) + 0.5f) / Vec2(kW, kH) * r.size();
                // Squares skipped here stay off, just like backdrop. Otherwise the dark lines of
                // the scope would count as part of a figure.
                if (std::abs(p.x - centre.x) < 5.f || std::abs(p.y - centre.y) < 5.f) continue;
                const Rgb c = pic.at(p);
                if (backdrop(c)) continue;
                on[std::size_t(y * kW + x)] = true;
                colour += Vec3(c);
                ++count;
            }
        // An empty mask keeps the colour black, and nothing is divided by zero.
        if (count) colour /= float(count);
    }
    /// The mask cropped to what it covers and stretched to the grid: the silhouette's shape.
    std::vector<bool> shape() const {
        // The bounds start inside out; x1 stays at -1 when no square is set, and the result is
        // then an empty shape.
        int x0 = kW, y0 = kH, x1 = -1, y1 = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (on[std::size_t(y * kW + x)]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        std::vector<bool> out(std::size_t(kW * kH));
        if (x1 < 0) return out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // Whole-number scaling repeats squares to fill the grid. With columns 6 to 17
                // covered, columns 0 and 1 of the result both read 6, and column 23 reads 17. Size
                // and place thus drop out, and what is compared is the outline.
                const int sx = x0 + (x * (x1 - x0 + 1)) / kW, sy = y0 + (y * (y1 - y0 + 1)) / kH;
                out[std::size_t(y * kW + x)] = on[std::size_t(sy * kW + sx)];
            }
        return out;
    }
};

TEST_F(ScreenshotTest, ThroughTheScopeEnemyInnocentAndHostageDifferInShapeAsWellAsColour) {
    const std::string scene = (test::World::fixturesDir() / "backend/people_view.json").string();
    const auto hold = dir / "hold.input";
    std::ofstream(hold) << "0.1 press 900 200\n0.15 release\n1.0 press 640 360\n";
    const Picture pic = shoot("--scene " + scene + " --frames 240 --input " + hold.string());
    const Layout layout(scene, hold, 240);
    ASSERT_TRUE(layout.at("Rifle/RifleHUD/ScopeOverlay").activeInHierarchy());
    const Vec2 centre = layout.rect("Rifle/RifleHUD/ScopeOverlay/Lens").center();
    // The window frames a figure 25 units along z, from just below the ground to just above a
    // standing head. Taking the smaller and larger coordinates gives a proper rect whichever way
    // the camera maps the corners.
    const auto window = [&](float x, float half) {
        const Vec2 a = layout.project("Rifle/Main Camera", {x - half, -0.05f, 25.f});
        const Vec2 b = layout.project("Rifle/Main Camera", {x + half, 2.05f, 25.f});
        return Rect{glm::min(a, b), glm::max(a, b)};
    };
    const struct {
        const char* who;
        Mask mask;
    } people[] = {{"enemy", Mask(pic, window(-1.6f, 0.5f), centre)},
                  {"innocent", Mask(pic, window(0.f, 0.5f), centre)},
                  {"hostage", Mask(pic, window(2.4f, 0.38f), centre)}};
    // A figure must cover more than 96 of the 1152 squares; otherwise the comparisons below could
    // pass on an empty mask.
    for (const auto& p : people)
        EXPECT_GT(p.mask.count, Mask::kW * Mask::kH / 12) << p.who << " is drawn";
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 3; ++b) {
            SCOPED_TRACE(std::string(people[a].who) + " and " + people[b].who);
            const auto sa = people[a].mask.shape(), sb = people[b].mask.shape();
            int differ = 0;
            for (std::size_t i = 0; i < sa.size(); ++i) differ += sa[i] != sb[i];
            // More than 144 of the 1152 squares must differ after both outlines are stretched to
            // the same grid, so a mere difference in height does not count here.
            EXPECT_GT(differ, int(sa.size()) / 8) << "their silhouettes look alike";
            EXPECT_GT(glm::distance(people[a].mask.colour, people[b].mask.colour), 40.f)
                << "their clothes look alike";
        }
    // A kneeling hostage is shorter than a standing figure, arms raised above the head or not.
    const Rect hostage = window(2.4f, 0.38f);
    // This stays 0 when no row shows a figure, which would satisfy the last check; the count check
    // above is what reports a missing hostage.
    int top = 0;
    for (float y = hostage.max.y - 1; y > hostage.min.y; --y) {
        bool any = false;
        for (float x = hostage.min.x; x < hostage.max.x && !any; ++x)
            any = !Mask::backdrop(pic.at({x, y}));
        if (any) {
            top = int(y);
            break;
        }
    }
    // With y up, a smaller value is lower on the screen, so the figure must end below a height of
    // 1.8 units at its own distance.
    EXPECT_LT(float(top), layout.project("Rifle/Main Camera", {2.4f, 1.8f, 25.f}).y);
}

TEST_F(ScreenshotTest, AHeadShotEnemyLiesOnTheGroundTwoSecondsAfterTheHit) {
    const std::string scene = (test::World::fixturesDir() / "backend/people_shot.json").string();
    const auto shot = dir / "shot.input";
    // Straight ahead at the first guard's head, then the scope again to look.
    std::ofstream(shot) << "0.1 press 900 200\n0.15 release\n1.0 press 640 360\n1.3 release\n"
                           "3.4 press 640 360\n";
    constexpr int kFrames = 450;  // 3.75 s: the hit comes before 1.75 s
    // Frame 450 comes 0.35 s after the last press, time enough for the scope to come up again, and
    // at least 2 seconds after the hit.
    const Picture pic = shoot("--scene " + scene + " --frames " + std::to_string(kFrames) +
                              " --input " + shot.string());
    const Layout layout(scene, shot, kFrames);
    ASSERT_FALSE(layout.at("Target").activeSelf()) << "the head shot killed the guard";
    ASSERT_TRUE(layout.at("Other").activeSelf());
    // With the second guard alive the level is not won, so no win panel covers the view that the
    // masks below read.
    EXPECT_FALSE(layout.at("Canvas/Win").activeInHierarchy());
    // The body is a separate object at the top of the scene, found by its name. The guard itself
    // is switched off, so its own parts cannot be asked for their height.
    GameObject* body = nullptr;
    for (GameObject* o : layout.rt.roots())
        if (o->name() == "EnemyRagdoll") body = o;
    ASSERT_NE(body, nullptr);
    EXPECT_LT(body->transform().find("HeadModel")->position().y, 0.4f);
    EXPECT_LT(body->transform().find("Torso")->position().y, 0.4f);

    const Vec2 centre = layout.rect("Rifle/RifleHUD/ScopeOverlay/Lens").center();
    const auto rect = [&](Vec3 lo, Vec3 hi) {
        const Vec2 a = layout.project("Rifle/Main Camera", lo);
        const Vec2 b = layout.project("Rifle/Main Camera", hi);
        return Rect{glm::min(a, b), glm::max(a, b)};
    };
    // The first box starts at a height of 0.7 and the second ends at 0.45, so a lying body cannot
    // count as a standing one. The second is also wider, since the body may fall to either side.
    const Mask standing(pic, rect({-0.5f, 0.7f, 25.f}, {0.5f, 1.9f, 25.f}), centre);
    const Mask lying(pic, rect({-1.4f, -0.12f, 25.f}, {1.4f, 0.45f, 25.f}), centre);
    const Mask other(pic, rect({-3.1f, 0.7f, 27.f}, {-2.1f, 1.9f, 27.f}), centre);
    // Out of 1152 squares, fewer than 23 may be covered where the guard stood, more than 57 must
    // be on the ground, and more than 144 for the guard still standing. The last also shows that
    // the masks do find an upright figure.
    EXPECT_LT(standing.count, Mask::kW * Mask::kH / 50) << "nothing stands where the guard stood";
    EXPECT_GT(lying.count, Mask::kW * Mask::kH / 20) << "the body lies on the ground";
    EXPECT_GT(other.count, Mask::kW * Mask::kH / 8) << "the other guard still stands";
}

}  // namespace
