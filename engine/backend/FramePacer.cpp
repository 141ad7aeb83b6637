/*
 * Turns the application's rate settings into an interval, where 0 means no sleeping, and keeps a
 * schedule of frame times.
 */
#include "engine/backend/detail/FramePacer.h"

#include <algorithm>

namespace engine {

double FramePacer::frameInterval(int targetFrameRate, int vSyncCount, bool swapWaits,
                                 double refreshHz) {
    if (vSyncCount > 0) {
        if (swapWaits) return 0.0;
        return double(vSyncCount) / (refreshHz > 0.0 ? refreshHz : 60.0);
    }
    return targetFrameRate > 0 ? 1.0 / double(targetFrameRate) : 0.0;
}

double FramePacer::delayBefore(double now, double interval) {
    if (interval <= 0.0) {
        next_ = now;
        return 0.0;
    }
    // The first frame, or one over an interval late, restarts the schedule, so lost time causes no
    // burst of frames.
    if (next_ < 0.0 || now > next_ + interval) next_ = now;
    const double wait = std::max(0.0, next_ - now);
    next_ += interval;
    return wait;
}

}  // namespace engine
