// The people of the game's content in motion: gaits that keep a planted foot where it touched
// down at any speed, and clips chosen by the animator's parameters or by the figure's motion.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/media/AnimationClip.h"
#include "engine/media/AnimationPlayer.h"
#include "engine/media/Animator.h"
#include "game/Game.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

// A world on the real content directory. The game is installed in the constructor, before a test
// can place a prefab.
struct Walk : ::testing::Test {
    test::World w{test::World::contentDir()};
    Walk() { installGame(w.rt()); }
    // Puts a copy at the origin, unrotated (the quaternion is written w first). An unknown asset
    // throws with its name instead of leaving a null template to be used.
    GameObject& place(const std::string& asset) {
        GameObject* tpl = content().prefab(asset);
        if (!tpl) throw std::runtime_error("no prefab " + asset);
        return w.rt().instantiate(*tpl, {0, 0, 0}, {1, 0, 0, 0});
    }
};

// Moves each figure by hand, records where one foot is in the world after every step, and then
// looks for stretches in which that foot stays at its lowest height. Within such a stretch the
// foot may hardly move sideways although the body travels on, which holds only if the gait's pace
// follows the figure's speed.
TEST_F(Walk, APlantedFootStaysPutWhileTheFigureWalksOnAtAnySpeed) {
    const struct {
        const char* figure;
        const char* foot;
        float speed;
    } cases[] = {
        {"prefabs/innocent_standing", "Hips/UpperLegL/LowerLegL/FootL", 1.3f},
        {"prefabs/innocent_standing", "Hips/UpperLegR/LowerLegR/FootR", 0.8f},
        {"prefabs/enemy_standing", "Hips/UpperLegL/LowerLegL/FootL", 1.9f},
        {"prefabs/innocent_running", "Hips/UpperLegR/LowerLegR/FootR", 3.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.figure) + " at " + std::to_string(c.speed));
        GameObject& figure = place(c.figure);
        w.step();
        const Transform& foot = *figure.transform().find(c.foot);
        std::vector<Vec3> track;
        for (int i = 0; i < 360; ++i) {  // 3 s
            // The move comes before the step, so the step sees it as this frame's motion. With 360
            // steps in 3 s a step is 1/120 s, and a speed of 1.3 moves the body about 0.011 a
            // step.
            figure.transform().setPosition(figure.transform().position() +
                                           Vec3(0, 0, c.speed * float(w.dt)));
            w.step();
            track.push_back(foot.position());
        }
        // Nothing here sets a parameter, so the clip follows from the motion alone. The rfind call
        // is a prefix test, which also accepts names such as "walk_armed".
        EXPECT_EQ(figure.getComponent<AnimationPlayer>()->playing().rfind("walk", 0) == 0 ||
                      figure.getComponent<AnimationPlayer>()->playing() == "run",
                  true);
        // After the blend in: the stance is where the foot is lowest.
        float low = 1e9f, high = -1e9f;
        // Sixty samples are the first half second.
        for (std::size_t i = 60; i < track.size(); ++i) {
            low = std::min(low, track[i].y);
            high = std::max(high, track[i].y);
        }
        EXPECT_GT(high - low, 0.04f) << "the foot lifts in its swing";
        int windows = 0;
        // The loop has no increment of its own: a raised foot advances by one sample, a lowered
        // one jumps to the end of its stretch. That end is always past `i`, since sample `i`
        // itself passed the height test, so the loop finishes.
        for (std::size_t i = 60; i < track.size();) {
            if (track[i].y > low + 0.003f) {
                ++i;
                continue;
            }
            std::size_t end = i;
            while (end < track.size() && track[end].y <= low + 0.003f) ++end;
            // Twelve samples are 0.1 s; shorter dips are not counted as a step. Every counted one
            // must also carry the body more than 0.15, which at speed 0.8 takes 23 samples, but at
            // speed 3 only 7.
            if (end - i >= 12) {
                ++windows;
                // Drift is measured from the first sample of the stretch rather than between
                // neighbours, so a slow creep adds up and is caught. Height is left out.
                float drift = 0.f;
                for (std::size_t k = i; k < end; ++k)
                    drift = std::max(drift, glm::distance(Vec2(track[k].x, track[k].z),
                                                          Vec2(track[i].x, track[i].z)));
                const float body = c.speed * float(end - i) * float(w.dt);
                EXPECT_LT(drift, 0.03f) << "slid " << drift << " while the body went " << body;
                EXPECT_GT(body, 0.15f);
            }
            i = end;
        }
        EXPECT_GE(windows, 2) << "planted steps seen";
        // The next case starts at the same origin in the same world, so this figure is removed
        // first.
        w.rt().destroy(figure);
        w.step();
    }
}

// The first half drives a bare object through animator parameters; the second moves a prefab,
// whose clip has to follow from its motion.
TEST_F(Walk, TheAnimatorsParametersChooseTheClipAndTheFigureStandsIdleWithoutThem) {
    GameObject& o = w.create("Guard");
    auto& animator = o.addComponent<Animator>();
    animator.parameters = {{"walk", AnimatorParameterType::Bool},
                           {"attack", AnimatorParameterType::Trigger}};
    auto& player = o.addComponent<AnimationPlayer>();
    player.idle = content().asset<AnimationClip>("animations/idle_armed");
    player.walk = content().asset<AnimationClip>("animations/walk_armed");
    player.attack = content().asset<AnimationClip>("animations/attack");
    ASSERT_TRUE(player.idle && player.walk && player.attack);
    w.step(2);
    EXPECT_EQ(player.playing(), "idle_armed");
    animator.setBool("walk", true);
    w.step();
    EXPECT_EQ(player.playing(), "walk_armed") << "walking on the spot as told";
    // "walk" stays true throughout, so this shows that an attack takes precedence over walking,
    // and that the player returns to the walk clip by itself when the attack is over.
    animator.setTrigger("attack");
    w.step();
    EXPECT_EQ(player.playing(), "attack");
    EXPECT_TRUE(animator.isTriggerSet("attack")) << "the trigger stays the animator's";
    w.advance(1.0);
    EXPECT_EQ(player.playing(), "walk_armed") << "back after the attack";

    GameObject& walker = place("prefabs/innocent_standing");
    auto* own = walker.getComponent<AnimationPlayer>();
    w.step(3);
    EXPECT_EQ(own->playing(), "idle");
    // A shift of 0.02 within one step of 1/120 s amounts to 2.4 units per second. The 40 steps
    // without movement that follow last a third of a second, enough to fall back to idle.
    walker.transform().setPosition({0, 0, 0.02f});
    w.step();
    EXPECT_EQ(own->playing(), "walk") << "moving, with no walk parameter";
    w.step(40);
    EXPECT_EQ(own->playing(), "idle") << "standing still again";
}

// Parts keyed at times of their own are posed from their own keys, beside parts that share
// the clip's first key times.
TEST_F(Walk, EachPartIsPosedFromItsOwnKeys) {
    std::string error;
    auto clip = readAnimationClip(nlohmann::json::parse(R"({"length": 1, "tracks": [
        {"part": "A", "times": [0, 1], "rotations": [[0,0,0], [90,0,0]]},
        {"part": "B", "times": [0, 1], "rotations": [[0,0,0], [0,0,40]]},
        {"part": "C", "times": [0, 0.5, 1], "rotations": [[0,0,0], [60,0,0], [0,0,0]]}]})"),
                                  error);
    ASSERT_NE(clip, nullptr) << error;
    GameObject& figure = w.create("Figure");
    // The children carry the track names, which is how the clip finds its parts.
    for (const char* part : {"A", "B", "C"}) w.create(part, &figure);
    figure.addComponent<AnimationPlayer>().idle = clip;
    w.advance(0.25);
    auto pitch = [&](const char* part) {
        return eulerAngles(figure.transform().find(part)->localRotation()).x;
    };
    // At 0.25 s, A has turned a quarter of 90 degrees, 22.5, and B a quarter of 40, 10. C is
    // halfway to its key at 0.5 s, giving 30; read against the key times of A and B it would show
    // only 15.
    EXPECT_NEAR(pitch("A"), 22.5f, 0.5f);
    EXPECT_NEAR(eulerAngles(figure.transform().find("B")->localRotation()).z, 10.f, 0.5f);
    EXPECT_NEAR(pitch("C"), 30.f, 0.5f) << "halfway to its own second key";
}

}  // namespace
