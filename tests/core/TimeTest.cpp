/*
 * Checks how real frame time becomes game time: the scale and the cap on a long frame shape the
 * deltas, and fixed steps are paid out of scaled time. Each case builds a fresh runtime or world,
 * so no time left over from one case reaches the next.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/content/Schema.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

class StepCounter : public Component {
  public:
    int fixedSteps = 0;
    float fixedDt = 0.f;
    void fixedUpdate() override {
        ++fixedSteps;
        fixedDt = engine::time().deltaTime();
    }
};

TEST(TimeTest, DeltasFollowScaleAndCap) {
    struct Case {
        double realDt;
        float scale;
        float unscaled;
        float scaled;
    };
    const Case cases[] = {{0.01, 1.f, 0.01f, 0.01f},
                          {0.01, 0.4f, 0.01f, 0.004f},
                          {2.0, 1.f, 1.f / 3.f, 1.f / 3.f},
                          {0.01, 0.f, 0.01f, 0.f}};
    for (const Case& c : cases) {
        Runtime rt;
        rt.time().setTimeScale(c.scale);
        rt.frame(c.realDt);
        EXPECT_FLOAT_EQ(rt.time().unscaledDeltaTime(), c.unscaled);
        EXPECT_FLOAT_EQ(rt.time().deltaTime(), c.scaled);
        EXPECT_DOUBLE_EQ(rt.time().realtimeSinceStartup(), c.realDt) << "real time is not capped";
    }
}

TEST(TimeTest, FixedStepsFollowGameTime) {
    struct Case {
        float scale;
        int frames;
        int steps;
    };
    // 120 frames a second, 50 fixed steps a second of game time
    const Case cases[] = {{1.f, 120, 50}, {0.4f, 120, 20}, {0.f, 120, 0}};
    for (const Case& c : cases) {
        test::World w;
        registerComponent<StepCounter>(w.rt().registry(), "StepCounter");
        auto& s = w.add<StepCounter>(w.create("S"));
        w.rt().time().setTimeScale(c.scale);
        w.step(c.frames);
        EXPECT_EQ(s.fixedSteps, c.steps) << "scale " << c.scale;
        if (c.steps) {
            EXPECT_FLOAT_EQ(s.fixedDt, 0.02f) << "deltaTime inside a fixed step is the step";
        }
    }
}

TEST(TimeTest, TimeScaleChangesAreTracedOnce) {
    Runtime rt;
    std::ostringstream out;
    rt.trace().open(&out);
    rt.time().setTimeScale(0.4f);
    // Setting the value already in force writes no trace line, so three calls leave two lines.
    rt.time().setTimeScale(0.4f);
    rt.time().setTimeScale(1.f);
    EXPECT_EQ(out.str(),
              "{\"frame\":0,\"t\":0.0,\"rt\":0.0,\"ev\":\"timeScale\",\"value\":0.4}\n"
              "{\"frame\":0,\"t\":0.0,\"rt\":0.0,\"ev\":\"timeScale\",\"value\":1.0}\n");
}

}  // namespace
