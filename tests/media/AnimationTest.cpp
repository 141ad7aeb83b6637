// Animation clip files: what they hold and what is wrong with them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/media/AnimationClip.h"
#include "engine/media/AnimationPlayer.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

TEST(AnimationClipFile, BadClipsSayWhatWasExpected) {
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"([])", "expected an object"},
        {R"({"tracks": []})", "/length"},
        {R"({"length": 1, "tracks": [{"times": [0]}]})", "/tracks/0/part"},
        {R"({"length": 1, "tracks": [{"part": "A", "times": [0, 1], "rotations": [[0,0,0]]}]})",
         "/tracks/0/rotations"},
        {R"({"length": 1, "tracks": [{"part": "A", "times": [1, 0], "rotations": [[0,0,0],[0,0,0]]}]})",
         "do not decrease"},
        {R"({"length": 1, "stride": -1, "tracks": []})", "/stride"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(readAnimationClip(nlohmann::json::parse(c.json), error), nullptr) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << ": " << error;
    }
    std::string error;
    auto clip = readAnimationClip(
        nlohmann::json::parse(R"({"length": 2, "loop": true, "tracks": [{"part": "A",
            "times": [0, 1, 2], "rotations": [[0,0,0],[90,0,0],[0,0,0]],
            "offsets": [[0,0,0],[0,1,0],[0,0,0]]}]})"),
        error);
    ASSERT_NE(clip, nullptr) << error;
    const AnimationTrack& t = clip->tracks[0];
    EXPECT_NEAR(eulerAngles(clip->rotationAt(t, 0.5f)).x, 45.f, 0.01f);
    EXPECT_NEAR(clip->offsetAt(t, 2.5f).y, 0.5f, 1e-5f) << "a loop wraps";
}

// Keys a turn apart, nearly the same, and on opposite sides of the sphere (the short way round
// goes through the negated key): sampled between keys, a clip read from a file answers what
// slerp answers, to the bit.
TEST(AnimationClipFile, SamplesBetweenKeysAreSlerp) {
    std::string error;
    auto clip = readAnimationClip(nlohmann::json::parse(R"({"length": 4, "tracks": [{"part": "A",
            "times": [0, 1, 2, 3, 4],
            "rotations": [[0,0,0],[170,20,-40],[170.00001,20,-40],[-170,-150,60],[10,0,0]]}]})"),
                                  error);
    ASSERT_NE(clip, nullptr) << error;
    const AnimationTrack& t = clip->tracks[0];
    ASSERT_EQ(t.spans.size(), 4u);
    for (const float at : {0.25f, 0.5f, 1.3f, 1.75f, 2.5f, 2.9f, 3.01f, 3.6f}) {
        const std::size_t k = std::size_t(at);
        const Quat want = glm::slerp(t.rotations[k], t.rotations[k + 1], at - float(k));
        const Quat got = clip->rotationAt(t, at);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], want[i]) << "at " << at << ", component " << i;
    }
}

// A figure standing, then walking: its arm goes from the idle clip's pose to the walk clip's
// over the blend time, nearer the pose it leaves at the start and the one it takes at the end.
TEST(AnimationBlend, ACrossFadeGoesFromTheOldPoseToTheNew) {
    test::World w;
    GameObject& figure = w.create("Figure");
    GameObject& arm = w.create("Arm", &figure);
    std::string error;
    const auto pose = [&](float pitch) {
        auto clip = readAnimationClip(
            nlohmann::json::parse(R"({"length": 1, "tracks": [{"part": "Arm", "times": [0],
                "rotations": [[)" +
                                  std::to_string(pitch) + R"(, 0, 0]]}]})"),
            error);
        EXPECT_NE(clip, nullptr) << error;
        return clip;
    };
    auto& player = figure.addComponent<AnimationPlayer>();
    player.idle = pose(0.f);
    player.walk = pose(90.f);
    player.blendTime = 0.2f;
    w.step(60);  // standing: all idle
    const Quat idle = euler({0.f, 0.f, 0.f});
    const Quat walking = euler({90.f, 0.f, 0.f});
    EXPECT_LT(angleBetween(arm.transform().localRotation(), idle), 0.5f);
    std::vector<float> fromIdle;  // degrees at each frame of the blend
    for (int frame = 0; frame < 30; ++frame) {
        figure.transform().setPosition(figure.transform().position() + Vec3(0.f, 0.f, 0.02f));
        w.step();
        fromIdle.push_back(angleBetween(arm.transform().localRotation(), idle));
    }
    ASSERT_EQ(player.playing(), player.walk->name);
    EXPECT_LT(fromIdle[1], 20.f) << "two frames into a 0.2 s fade, the old pose still leads";
    for (std::size_t i = 1; i < fromIdle.size(); ++i)
        EXPECT_GE(fromIdle[i] + 1e-3f, fromIdle[i - 1]) << "the fade goes one way, frame " << i;
    EXPECT_LT(angleBetween(arm.transform().localRotation(), walking), 0.5f) << "the new pose";
}

}  // namespace
