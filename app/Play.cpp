#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/Commands.h"
#include "app/ContentStamp.h"
#include "app/HostSetup.h"
#include "app/OptionChecks.h"
#include "app/PlayRun.h"
#include "app/SceneWatch.h"
#include "app/Setup.h"
#include "engine/backend/module/BackendModule.h"
#include "engine/content/Content.h"
#include "engine/core/Printable.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"

namespace app {

namespace {

std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "longshot";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/longshot";
    return std::filesystem::current_path() / ".longshot";
}

/// Content is checked in a runtime of its own, so that nothing of the check remains; so is a
/// scene file played from outside the build list. The check runs only when they (or the
/// program) changed since they were last found valid; `sceneNames` gets the build list's names
/// found then (empty when unknown), so that starting does not read every scene for them again.
bool contentIsValid(const Options& o, const std::filesystem::path& sceneFile,
                    std::vector<std::string>& sceneNames) {
    const ContentStamp stamp;
    const std::string key = contentKey(o.content, sceneFile);
    if (auto known = stamp.sceneNames(key)) {
        sceneNames = std::move(*known);
        return true;
    }
    engine::Runtime scratch;
    installAll(scratch, o.content);
    auto& content = *scratch.service<engine::Content>();
    auto errors = content.validateAll();
    if (!sceneFile.empty())
        for (auto& e : content.validateSceneFile(sceneFile)) errors.push_back(std::move(e));
    for (const auto& e : errors) std::cerr << e.format() << '\n';
    if (!errors.empty()) {
        std::cerr << "longshot play: the content has problems; run `longshot validate`\n";
        return false;
    }
    for (const auto& scene : scratch.scenes().buildList()) sceneNames.push_back(scene.name);
    stamp.add(key, sceneNames);
    return true;
}

/// Frame `frame` of `o`'s run would pass a bound: names it, else empty.
std::string boundReached(engine::Runtime& rt, const Options& o, long frame) {
    if (o.frames && frame >= *o.frames) return "frames";
    if (o.seconds && rt.time().realtimeSinceStartup() + 1e-9 >= *o.seconds) return "seconds";
    return {};
}

/// A watched run of fixed steps keeps them to real time, so that saves land while it plays:
/// waits until frame `frame` is due.
void keepToRealTime(std::chrono::steady_clock::time_point start, long frame, double dt) {
    std::this_thread::sleep_until(start + std::chrono::duration<double>(double(frame) * dt));
}

/// The file frame `frame` (counted from 1) of a screenshot series is written to; empty when
/// the frame is not one of the series.
std::filesystem::path seriesFile(const Options& o, long frame) {
    if (!o.screenshot || !o.screenshotFrom || frame < *o.screenshotFrom ||
        (frame - *o.screenshotFrom) % o.screenshotStep != 0)
        return {};
    char number[24];
    std::snprintf(number, sizeof number, "-%05ld", frame);
    const std::filesystem::path& last = *o.screenshot;
    return last.parent_path() / (last.stem().string() + number + last.extension().string());
}

/// This program as a command to paste: its absolute path, quoted when it needs it.
std::string thisProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string path = error ? std::string("longshot") : self.string();
    if (path.find_first_of(" '\"$`\\") == std::string::npos) return path;
    std::string quoted = "'";
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Without a window there is nothing to play in: says how to see the game instead.
void explainNoWindow(const Options& o, const std::string& why) {
    std::cerr
        << "longshot play: " << why << ", so there is no window to play in. To see the game,"
        << " draw it in a virtual display and open the picture:\n  xvfb-run -a -s \"-screen 0 "
        << o.screenWidth << 'x' << o.screenHeight << "x24\" " << thisProgram() << " play --scene "
        << (sceneIndexOf(o.scene) ? o.scene : std::string("1"))
        << (o.screenWidth == 1280 && o.screenHeight == 720
                ? std::string()
                : " --screen " + std::to_string(o.screenWidth) + 'x' +
                      std::to_string(o.screenHeight))
        << " --frames 120 --data-dir \"$(mktemp -d)\" --screenshot /tmp/longshot.png\n"
        << "or play without a window, to a trace: --headless --seconds 10 --trace FILE\n";
}

/// Opens the window; without one a screenshot or a play fails (false), saying why.
bool openWindow(Options& o, std::unique_ptr<engine::Backend>& backend) {
    std::string why;
    const engine::WindowSettings window{o.screenWidth, o.screenHeight, "Longshot",
                                        o.screenshot.has_value()};
    backend = engine::openBackendModule(window, why);
    if (!backend && o.screenshot) {
        std::cerr << "longshot play: --screenshot cannot draw: " << why << '\n';
        return false;
    }
    if (!backend) {
        explainNoWindow(o, why);
        return false;
    }
    return true;
}

/// Reads --scene as a build index or else a scene file; false when it is neither.
bool findScene(const Options& o, std::optional<int>& index, std::filesystem::path& sceneFile) {
    index = sceneIndexOf(o.scene);
    if (index) return true;
    sceneFile = std::filesystem::absolute(o.scene);
    if (std::filesystem::is_regular_file(sceneFile)) return true;
    std::cerr << "longshot play: --scene " << engine::printable(o.scene, 400)
              << " is neither a build index nor a scene file\n";
    return false;
}

/// Whether the whole trace reached its file; one line when it did not.
bool traceWasWritten(const Options& o, std::ofstream& traceFile) {
    if (!o.trace) return true;
    errno = 0;
    traceFile.flush();
    const int error = errno;
    if (traceFile.good()) {
        traceFile.close();
        if (!traceFile.fail()) return true;
    }
    std::cerr << "longshot play: the trace file " << engine::printable(o.trace->string(), 400)
              << " could not be written"
              << (error ? std::string(" (") + std::strerror(error) + ")" : std::string())
              << "; the trace is incomplete\n";
    return false;
}

/// Opens the trace file, the store and the scripted input; returns the exit code of a failure,
/// else 0.
int openRunFiles(engine::Runtime& rt, const Options& o, std::ofstream& traceFile) {
    if (o.trace) {
        traceFile.open(*o.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::cerr << "longshot play: cannot write the trace file " << o.trace->string() << '\n';
            return 1;
        }
        rt.trace().open(&traceFile);
    }
    // The log may be off by then (the ad facade switches it off): the player is told here.
    rt.store().onCannotKeep([](const std::string& why) { std::cerr << why << '\n'; });
    rt.store().open((o.dataDir ? *o.dataDir : defaultDataDir()) / "prefs.json", &rt.log());
    if (o.input) {
        if (std::string error; !engine::scriptedInput().load(*o.input, error)) {
            std::cerr << "longshot play: " << error << '\n';
            return 2;
        }
    }
    return 0;
}

/// Installs the modules, the content, the run's files and the host (`window`: a window is
/// open); returns the exit code of a failure, else 0.
int setUpRuntime(engine::Runtime& rt, const Options& o, bool window, std::ofstream& traceFile,
                 const std::vector<std::string>& sceneNames) {
    installAll(rt, o.content);
    rt.log().setEcho(true, engine::LogLevel::Warning);
    rt.random().setSeed(o.seed);
    auto& content = *rt.service<engine::Content>();
    content.setLogErrors(true);
    if (!(sceneNames.empty() ? content.attach() : content.attach(sceneNames))) return 1;
    if (const int failed = openRunFiles(rt, o, traceFile)) return failed;
    auto& application = engine::app();
    application.setEditor(o.editorRun);
    application.setScreenSize(o.screenWidth, o.screenHeight);
    std::string hostError;
    // Scripted input goes to the game, so in a screenshot run no one closes the host's panels.
    const bool playerAtWindow = window && !o.screenshot;
    if (!installHost(rt, o.host.value_or(window ? "desktop" : "none"), o, playerAtWindow,
                     hostError)) {
        std::cerr << "longshot play: " << hostError << '\n';
        return 1;
    }
    return 0;
}

/// Loads the first scene, printing each scene loaded; false when it cannot.
bool loadFirstScene(engine::Runtime& rt, const Options& o, std::optional<int> index,
                    const std::filesystem::path& sceneFile) {
    rt.scenes().sceneLoaded.addListener(nullptr, [](int index, const std::string& name) {
        std::cout << "scene " << index << ' ' << name << std::endl;
    });
    if (!index) {
        rt.scenes().loadFile(sceneFile);
        return true;
    }
    if (*index < 0) {
        std::cerr << "longshot play: build index " << o.scene << " is not in the build list (0.."
                  << rt.scenes().buildList().size() - 1 << ")\n";
        return false;
    }
    return rt.scenes().load(*index);
}

}  // namespace

PlayRun::PlayRun() = default;
PlayRun::~PlayRun() = default;

std::unique_ptr<PlayRun> PlayRun::start(const Options& options, bool checkContent, int& exitCode) {
    std::unique_ptr<PlayRun> run(new PlayRun());
    run->options_ = options;
    Options& o = run->options_;
    exitCode = 1;
    if (!o.headless && !openWindow(o, run->backend_)) return nullptr;
    std::optional<int> index;
    std::filesystem::path sceneFile;
    if (!findScene(o, index, sceneFile)) {
        exitCode = 2;
        return nullptr;
    }
    std::vector<std::string> sceneNames;
    if (checkContent && !contentIsValid(o, sceneFile, sceneNames)) return nullptr;
    run->runtime_ = std::make_unique<engine::Runtime>();
    engine::Runtime& rt = *run->runtime_;
    if (const int failed =
            setUpRuntime(rt, o, run->backend_ != nullptr, run->traceFile_, sceneNames)) {
        exitCode = failed;
        return nullptr;
    }
    if (o.watch) {
        run->watch_ = std::make_unique<SceneWatch>(rt, o.content, sceneFile);
        if (!run->watch_->error().empty()) {
            std::cerr << "longshot play: --watch: " << run->watch_->error() << '\n';
            return nullptr;
        }
    }
    if (!loadFirstScene(rt, o, index, sceneFile)) return nullptr;
    run->start_ = std::chrono::steady_clock::now();
    if (run->backend_) {
        run->backend_->attach(rt);
        run->last_ = run->backend_->seconds();
    }
    exitCode = 0;
    return run;
}

bool PlayRun::step(std::optional<double> dt, bool draw) {
    if (!reason_.empty()) return false;
    engine::Runtime& rt = *runtime_;
    reason_ = boundReached(rt, options_, frame_);
    if (!reason_.empty()) return false;
    if (watch_ && !dt && (!backend_ || options_.screenshot))
        keepToRealTime(start_, frame_, options_.dt);
    if (!backend_) {
        rt.frame(dt.value_or(options_.dt));
        if (watch_) watch_->afterFrame();
    } else {
        if (!backend_->pollEvents()) {
            reason_ = "quit";
            return false;
        }
        // Frames last real time, except for a screenshot, whose frames take the fixed step so
        // that the picture does not depend on the machine's speed, and for a step given.
        const bool screenshot = options_.screenshot.has_value();
        const bool paced = !screenshot && !dt;
        double frameDt = dt.value_or(options_.dt);
        if (paced) {
            const double now = backend_->seconds();
            if (frame_ > 0) frameDt = now - last_;
            last_ = now;
        }
        rt.frame(frameDt);
        if (watch_) {
            watch_->afterFrame();
            backend_->setOverlay(watch_->overlay(backend_->screenPixels()));
        }
        if (!rt.quitRequested()) showFrame(draw, paced);
    }
    ++frame_;
    if (rt.quitRequested()) reason_ = "quit";
    return reason_.empty();
}

void PlayRun::showFrame(bool draw, bool paced) {
    if (!options_.screenshot) {
        if (!draw) return;
        backend_->draw();
        backend_->present();
        if (paced) backend_->waitForNextFrame();
        return;
    }
    // A screenshot's frames are drawn only when written: each of a series, and the last.
    const std::filesystem::path series = seriesFile(options_, frame_ + 1);
    if (!series.empty() || (options_.frames && frame_ + 1 == *options_.frames)) backend_->draw();
    if (!series.empty())
        if (std::string error; !backend_->saveScreenshot(series, error))
            std::cerr << "longshot play: " << error << '\n';
    // Nothing presents these frames: without a wait the driver queues every one of them, and
    // memory grows with each frame drawn.
    backend_->finish();
}

int PlayRun::finish() {
    engine::Runtime& rt = *runtime_;
    std::string error;
    if (backend_ && options_.screenshot && !backend_->saveScreenshot(*options_.screenshot, error)) {
        std::cerr << "longshot play: " << error << '\n';
        return 1;
    }
    if (rt.trace().enabled()) rt.trace().write({{"ev", "end"}, {"reason", reason_}});
    return traceWasWritten(options_, traceFile_) ? 0 : 1;
}

int play(const Options& options) {
    int exitCode = 0;
    std::unique_ptr<PlayRun> run = PlayRun::start(options, true, exitCode);
    if (!run) return exitCode;
    while (run->step()) {
    }
    return run->finish();
}

}  // namespace app
