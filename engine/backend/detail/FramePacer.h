#pragma once

namespace engine {

/// Spaces frames in time as the application's frame settings ask.
class FramePacer {
  public:
    /// Seconds one frame should last: none (0) when the buffer swap already waits for
    /// `vSyncCount` vertical blanks; `vSyncCount` refreshes of `refreshHz` when it is asked for
    /// but the swap cannot wait; else one frame of `targetFrameRate`; 0 (as fast as possible)
    /// when neither is set.
    static double frameInterval(int targetFrameRate, int vSyncCount, bool swapWaits,
                                double refreshHz);

    /// Seconds to wait at `now` before the next frame may begin when frames last `interval`;
    /// counts that frame as begun. A frame that is late starts a new schedule instead of
    /// rushing the frames after it.
    double delayBefore(double now, double interval);

  private:
    double next_ = -1.0;
};

}  // namespace engine
