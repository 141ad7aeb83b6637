#include <gtest/gtest.h>

#include "engine/backend/detail/FramePacer.h"

using engine::FramePacer;

namespace {

TEST(FramePacer, IntervalFollowsVsyncFirstThenTheTargetFrameRate) {
    const struct {
        int target, vsync;
        bool swapWaits;
        double refresh, interval;
    } cases[] = {
        {-1, 1, true, 60.0, 0.0},        // the swap paces
        {30, 1, true, 60.0, 0.0},        // vsync wins over the target
        {-1, 1, false, 60.0, 1.0 / 60},  // asked for, not available: count the refreshes
        {-1, 2, false, 0.0, 2.0 / 60},   // unknown refresh rate: 60 Hz
        {30, 0, true, 60.0, 1.0 / 30},  {-1, 0, false, 60.0, 0.0},  // neither: as fast as it goes
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FramePacer::frameInterval(c.target, c.vsync, c.swapWaits, c.refresh),
                         c.interval)
            << c.target << " " << c.vsync << " " << c.swapWaits;
}

TEST(FramePacer, FramesKeepTheirScheduleAndALateOneStartsAfresh) {
    FramePacer p;
    EXPECT_DOUBLE_EQ(p.delayBefore(0.0, 0.01), 0.0);
    EXPECT_NEAR(p.delayBefore(0.004, 0.01), 0.006, 1e-12);
    EXPECT_NEAR(p.delayBefore(0.0105, 0.01), 0.0095, 1e-12) << "a slow frame is made up";
    EXPECT_DOUBLE_EQ(p.delayBefore(0.05, 0.01), 0.0) << "far behind: no rush of frames";
    EXPECT_NEAR(p.delayBefore(0.052, 0.01), 0.008, 1e-12);
    EXPECT_DOUBLE_EQ(p.delayBefore(0.06, 0.0), 0.0);
}

}  // namespace
