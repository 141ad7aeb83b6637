// The kill camera of every level's winning shot, as a player sees it: played in this process
// to follow the view's pose frame by frame, then drawn by the command under Xvfb.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/Engine.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "game/Game.h"
#include "game/flow/enemeymoniter.h"
#include "tests/support/Command.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// The winning scripts aim on a screen of this size.
constexpr int W = 1280, H = 720;
// Every how many frames of the kill camera a picture is drawn (as BMP: quick to write).
constexpr int kStep = 2;
// The largest share of a picture one colour may take.
constexpr double kMostOfOneColour = 0.6;

/// What one winning script's last shot looked like, frame by frame.
struct KillShot {
    long release = 0;  // the frame the follow camera came on
    long hit = 0;      // the frame the last enemy fell
    long back = 0;     // the frame the main camera came back
    bool won = false;
    std::vector<std::string> problems;
};

bool seenBy(const Camera& camera, const GameObject& o) {
    return o.layer() >= 0 && o.layer() < 32 && (camera.cullingMask & (1 << o.layer())) != 0;
}

/// The middle of everything drawn of `figure`.
Vec3 middleOf(const GameObject& figure) {
    Vec3 lo(1e9f), hi(-1e9f);
    std::vector<const Transform*> open{&figure.transform()};
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        if (const auto* m = t->gameObject().getComponent<MeshRenderer>()) {
            const Bounds b = m->worldBounds();
            lo = glm::min(lo, b.center - b.extents);
            hi = glm::max(hi, b.center + b.extents);
        }
        for (const Transform* c : t->children()) open.push_back(c);
    }
    return lo.x <= hi.x ? (lo + hi) * 0.5f : figure.transform().position();
}

/// Where the view sits, if that is in a solid or in a body the camera draws.
std::string inside(const Camera& camera) {
    const Vec3 eye = camera.viewPosition();
    const float near = camera.nearClipPlane;
    for (Collider* c : physics().overlapSphere(eye, near, kAllLayers, QueryTriggers::Ignore))
        return "in the collider of " + c->gameObject().name();
    for (const MeshRenderer* m : runtime().findObjectsOfType<MeshRenderer>())
        if (seenBy(camera, m->gameObject()) && m->color.w > 0.f && m->holds(eye, near))
            return "in the drawn body " + m->gameObject().name();
    return {};
}

/// Plays `script` in `scene` headless, as the command does, and follows the kill camera.
KillShot follow(int scene, const std::filesystem::path& script) {
    KillShot shot;
    Runtime rt;
    resetGameState();
    installEngine(rt, test::World::contentDir());
    installGame(rt);
    rt.random().setSeed(1);
    if (!content().attach()) throw std::runtime_error("content did not load");
    rt.store().setInt("HasBeenShowChestPanel", 1);
    app().setScreenSize(W, H);
    if (std::string error; !scriptedInput().load(script, error)) throw std::runtime_error(error);
    rt.scenes().load(scene);
    rt.frame(1.0 / 120.0);
    const Ref<GameObject> follower(rt.findPath("Rifle/FollowCamera"));
    const Ref<GameObject> main(rt.findPath("Rifle/Main Camera"));
    if (!follower.get() || !main.get()) throw std::runtime_error("no rifle cameras");
    for (long frame = 2; frame <= 20 * 120; ++frame) {
        std::vector<Ref<GameObject>> enemies;
        for (GameObject* e : rt.findGameObjectsWithTag("Enemey")) enemies.emplace_back(*e);
        rt.frame(1.0 / 120.0);
        GameObject* f = follower.get();
        const bool riding = f && f->activeInHierarchy();
        if (!shot.release && riding) shot.release = frame;
        if (!shot.release) continue;
        if (main->activeSelf()) {
            shot.back = frame;
            break;
        }
        if (!riding) continue;
        const Camera& camera = *f->getComponent<Camera>();
        if (const std::string where = inside(camera); !where.empty())
            shot.problems.push_back("frame " + std::to_string(frame) + ": the view is " + where);
        if (shot.hit || enemeymoniter::enemiesLeft > 0) continue;
        shot.hit = frame;
        for (const Ref<GameObject>& e : enemies) {
            if (!e.get() || e->activeSelf()) continue;
            const Vec3 p = camera.worldToScreenPoint(middleOf(*e), Vec2(W, H));
            if (!(p.z > camera.nearClipPlane && p.x > 0.05f * W && p.x < 0.95f * W &&
                  p.y > 0.05f * H && p.y < 0.95f * H))
                shot.problems.push_back("at the hit (frame " + std::to_string(frame) + ") " +
                                        e->name() + " is out of view");
        }
    }
    shot.won = enemeymoniter::enemiesLeft == 0;
    resetGameState();
    return shot;
}

/// The share of the picture's pixels that the commonest colour (in 32 shades a channel) takes.
double commonestShare(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    std::uint8_t* data = stbi_load(file.c_str(), &w, &h, &channels, 3);
    if (!data) return 1.0;
    std::map<int, int> counts;
    int most = 0;
    for (int i = 0; i < w * h; ++i) {
        const std::uint8_t* c = data + std::size_t(i) * 3;
        most = std::max(most, ++counts[(c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3)]);
    }
    stbi_image_free(data);
    return double(most) / double(std::max(1, w * h));
}

struct KillCamera : ::testing::TestWithParam<int> {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("longshot-killcam-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));

    void SetUp() override {
        if (test::runCommand("command -v xvfb-run").code != 0)
            GTEST_SKIP() << "xvfb-run is not installed (./run installs it)";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        std::filesystem::create_directories(dir / "shots");
        // A player who has seen the chest offer: the winning script's taps on it are left out.
        std::ofstream(dir / "data/prefs.json") << "{\"HasBeenShowChestPanel\": 1}\n";
        std::ifstream in(test::World::contentDir().parent_path() / "tests/levels" /
                         (std::string(GetParam() < 10 ? "level0" : "level") +
                          std::to_string(GetParam()) + ".input"));
        std::ofstream out(dir / "shot.input");
        for (std::string line; std::getline(in, line);)
            if (line.find("AdModule/") == std::string::npos) out << line << '\n';
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_P(KillCamera, TheWinningShotIsSeenFromOutsideEveryBodyWithTheVictimInView) {
    const int scene = GetParam();
    const KillShot shot = follow(scene, dir / "shot.input");
    ASSERT_TRUE(shot.won) << "the winning script no longer wins";
    if (!shot.release) {
        // A shot fired at two or more enemies has no bullet time: one barrel takes them all.
        SUCCEED() << "no kill camera in level " << scene;
        return;
    }
    ASSERT_GT(shot.hit, 0) << "the last enemy did not fall while the kill camera ran";
    ASSERT_GT(shot.back, shot.hit);
    for (const std::string& p : shot.problems) ADD_FAILURE() << p;

    const std::string display = std::to_string(200 + (::getpid() + scene * 37) % 30000);
    const test::CommandResult r = test::runCommand(
        "xvfb-run -a -n " + display + " -s '-screen 0 1280x720x24' " + LONGSHOT_BINARY +
        " play --scene " + std::to_string(scene) + " --host none --screen " + std::to_string(W) +
        "x" + std::to_string(H) + " --input " + (dir / "shot.input").string() + " --data-dir " +
        (dir / "data").string() + " --frames " + std::to_string(shot.back - 1) + " --screenshot " +
        (dir / "shots/kill.bmp").string() + " --screenshot-from " + std::to_string(shot.release) +
        " --screenshot-step " + std::to_string(kStep));
    ASSERT_EQ(r.code, 0) << r.out;
    int pictures = 0;
    for (long frame = shot.release; frame < shot.back; frame += kStep) {
        char name[32];
        std::snprintf(name, sizeof name, "kill-%05ld.bmp", frame);
        const auto file = dir / "shots" / name;
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        ++pictures;
        EXPECT_LT(commonestShare(file), kMostOfOneColour)
            << "frame " << frame << " of level " << scene << " is mostly one colour";
    }
    EXPECT_GT(pictures, 80) << "the kill camera lasts 0.7 s of slowed time, 1.75 s of real time";
}

INSTANTIATE_TEST_SUITE_P(Levels, KillCamera, ::testing::Range(2, 27),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
