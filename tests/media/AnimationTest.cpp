// Animation clip files: what they hold and what is wrong with them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/media/AnimationClip.h"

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

}  // namespace
