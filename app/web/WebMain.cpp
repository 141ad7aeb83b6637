// The browser's entry: the page (web/shell.html) turns its query string into a `longshot play`
// command line, and the runtime advances one frame an animation frame. With `--paused` first
// (the page's `fixedDt`), no loop runs: the page steps frames itself through `longshot_step`.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/OptionChecks.h"
#include "app/PlayRun.h"
#include "engine/core/Printable.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/EventSystem.h"

namespace {

std::unique_ptr<app::PlayRun> run;
std::string located;

/// Ends the run once: its trace's end line, then the files closed (the page reads the trace).
void endRun() {
    if (!run) return;
    run->finish();
    run.reset();
    EM_ASM({
        if (Module.onRunEnded) Module.onRunEnded();
    });
}

/// The canvas's size in device pixels is the screen the game lays out for, portrait or
/// landscape; the page sets it on every resize and rotation.
void followCanvasSize() {
    EM_ASM({
        if (Module.fitCanvas) Module.fitCanvas();
    });
    int width = 0, height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
    if (width <= 0 || height <= 0) return;
    engine::Application* application = run->runtime().service<engine::Application>();
    if (application &&
        (application->screenWidth() != width || application->screenHeight() != height))
        application->setScreenSize(width, height);
}

void animationFrame() {
    if (!run) return;
    followCanvasSize();
    if (!run->step()) {
        emscripten_cancel_main_loop();
        endRun();
    }
}

}  // namespace

extern "C" {

/// Plays `frames` frames of `dt` seconds each, drawing only the last unless `drawEach`; 0 once
/// the run has ended.
EMSCRIPTEN_KEEPALIVE int longshot_step(double dt, int frames, int drawEach) {
    if (run) followCanvasSize();
    for (int i = 0; i < frames && run; ++i)
        if (!run->step(dt, drawEach || i + 1 == frames)) endRun();
    return run ? 1 : 0;
}

/// Plays frames of `dt` seconds, none of them drawn, until the next frame's input would see
/// `time` (or the run ends); returns the frames played.
EMSCRIPTEN_KEEPALIVE int longshot_step_until(double dt, double time) {
    int frames = 0;
    while (run && run->runtime().time().realtimeSinceStartup() + engine::kTimeEpsilon < time) {
        if (!run->step(dt, false)) endRun();
        ++frames;
    }
    return frames;
}

/// Seconds of real (unscaled) game time so far: what the next frame's input sees as now.
EMSCRIPTEN_KEEPALIVE double longshot_time() {
    return run ? run->runtime().time().realtimeSinceStartup() : -1.0;
}

/// Where a click on the object at slash path `path` lands, as "x y" in the game's screen
/// pixels (origin bottom left); empty when there is no such active object.
EMSCRIPTEN_KEEPALIVE const char* longshot_locate(const char* path) {
    located.clear();
    engine::EventSystem* events = run ? run->runtime().service<engine::EventSystem>() : nullptr;
    if (events)
        if (const auto point = events->clickPoint(path))
            located = std::to_string(point->x) + " " + std::to_string(point->y);
    return located.c_str();
}

/// The screen the game lays out for, as "width height" in pixels.
EMSCRIPTEN_KEEPALIVE const char* longshot_screen() {
    located.clear();
    if (run)
        if (const auto* application = run->runtime().service<engine::Application>())
            located = std::to_string(application->screenWidth()) + " " +
                      std::to_string(application->screenHeight());
    return located.c_str();
}

/// Ends the run now, as a closed window does.
EMSCRIPTEN_KEEPALIVE void longshot_end() {
    endRun();
}
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool paused = !args.empty() && args.front() == "--paused";
    if (paused) args.erase(args.begin());
    try {
        const app::Options options = app::parseCommandLine(args, "/content");
        app::checkOptions(options);
        int exitCode = 0;
        // The content was checked when the site was built.
        run = app::PlayRun::start(options, false, exitCode);
        if (!run) return exitCode;
    } catch (const app::UsageError& e) {
        std::cerr << "longshot: " << engine::printable(e.what, 400) << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "longshot: " << engine::printable(e.what(), 400) << '\n';
        return 1;
    }
    EM_ASM({
        if (Module.onRunStarted) Module.onRunStarted();
    });
    if (!paused) emscripten_set_main_loop(animationFrame, 0, false);
    return 0;
}
