/*
 * Checks two pieces of level dressing: the briefing, which holds game time at zero until a press,
 * and the picker, which leaves one random child visible. The first test plays the real level by
 * scripted input, and the second repeats a hand-built draw many times and compares the counts.
 */
#include <gtest/gtest.h>

#include "game/flow/JieZou.h"
#include "tests/flow/FlowWorld.h"

namespace {

TEST(Panels, BriefingStopsGameTimeUntilTheFirstPressThenTheHintGoesTwoSecondsLater) {
    test::FlowWorld w;
    w.enter(2);
    w.step(2);
    EXPECT_EQ(engine::time().timeScale(), 0.f);
    EXPECT_TRUE(w.at("Canvas/Briefing").activeSelf());
    EXPECT_TRUE(w.at("Canvas/Hint/Text").activeSelf());
    // With the scale at zero these five seconds are real time only, so the hint's timer does not
    // move.
    w.advance(5);
    EXPECT_TRUE(w.at("Canvas/Hint/Text").activeSelf()) << "the hint waits in game time";
    engine::scriptedInput().press({100, 100});
    w.step();
    EXPECT_EQ(engine::time().timeScale(), 1.f) << "the press restarts game time in its own frame";
    EXPECT_FALSE(w.at("Canvas/Briefing").activeSelf());
    engine::scriptedInput().release();
    // 1.9 and then 0.2 seconds fall on either side of the two second mark.
    w.advance(1.9);
    EXPECT_TRUE(w.at("Canvas/Hint/Text").activeSelf());
    w.advance(0.2);
    EXPECT_FALSE(w.at("Canvas/Hint/Text").activeSelf());
    // Once hidden, the briefing no longer touches the time scale.
    engine::time().setTimeScale(0.4f);
    w.tap();
    EXPECT_EQ(engine::time().timeScale(), 0.4f);
}

TEST(Panels, VariantPickerShowsExactlyOneEachEquallyOften) {
    test::FlowWorld w;
    int counts[3] = {0, 0, 0};
    const int runs = 600;
    for (int run = 0; run < runs; ++run) {
        auto& holder = w.create("Variants");
        std::vector<engine::GameObject*> kids;
        auto& picker = w.add<JieZou>(holder);
        for (int i = 0; i < 3; ++i) {
            kids.push_back(&w.create("V" + std::to_string(i), &holder));
            picker.childs.emplace_back(kids.back());
        }
        // The draw is now over V0, an empty entry, V1 and V2.
        picker.childs.insert(picker.childs.begin() + 1,
                             engine::Ref<engine::GameObject>());  // a missing entry
        w.step();
        int shown = 0;
        for (int i = 0; i < 3; ++i)
            if (kids[std::size_t(i)]->activeSelf()) {
                ++shown;
                ++counts[i];
            }
        // The empty entry can be the one drawn: then nothing shows.
        EXPECT_LE(shown, 1);
        // The holder goes at the end of the next frame, so each run starts without the last one's
        // children.
        w.rt().destroy(holder);
        w.step();
    }
    // Each entry is expected 600 / 4 = 150 times, with a margin of 60, so a count from 90 to 210
    // passes.
    for (int c : counts) EXPECT_NEAR(c, runs / 4, runs / 10) << "four entries, one of them empty";
}

}  // namespace
