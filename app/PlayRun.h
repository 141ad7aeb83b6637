#pragma once
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class Backend;
class Runtime;
}  // namespace engine

namespace app {

class SceneWatch;

/// One run of `longshot play`, a frame at a time: the desktop loops over `step`, the browser
/// calls it once an animation frame.
class PlayRun {
  public:
    /// Opens the window (unless headless), checks the content when `checkContent`, sets up the
    /// runtime and loads the first scene; null with `exitCode` set when it cannot.
    static std::unique_ptr<PlayRun> start(const Options& options, bool checkContent, int& exitCode);
    ~PlayRun();

    /// Plays one frame of `dt` seconds (without: the fixed step headless or for a screenshot,
    /// else the real time since the last frame, paced as the settings ask), drawn in the window
    /// unless `draw` is false; false once a bound was reached or the window closed, before or
    /// during this frame.
    bool step(std::optional<double> dt = std::nullopt, bool draw = true);
    /// Ends the run (the screenshot, the trace's end); returns the exit code.
    int finish();

    engine::Runtime& runtime() { return *runtime_; }
    /// The window's backend, or null when the run is headless.
    engine::Backend* backend() { return backend_.get(); }
    /// Why the run ended ("frames", "seconds", "quit"), empty while it goes on.
    const std::string& reason() const { return reason_; }

  private:
    PlayRun();
    /// Draws and shows the frame just played, as the run asks (`draw`: the step's wish, `paced`:
    /// real-time frames).
    void showFrame(bool draw, bool paced);

    Options options_;
    std::unique_ptr<engine::Backend> backend_;
    std::unique_ptr<engine::Runtime> runtime_;
    /// With --watch: reloads the scene when a file it was made from is saved.
    std::unique_ptr<SceneWatch> watch_;
    std::chrono::steady_clock::time_point start_;
    std::ofstream traceFile_;
    long frame_ = 0;
    double last_ = 0.0;
    std::string reason_;
};

}  // namespace app
