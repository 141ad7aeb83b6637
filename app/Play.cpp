#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/Commands.h"
#include "app/ContentStamp.h"
#include "app/HostSetup.h"
#include "app/OptionChecks.h"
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
/// program) changed since they were last found valid.
bool contentIsValid(const Options& o, const std::filesystem::path& sceneFile) {
    const ContentStamp stamp;
    const std::string key = contentKey(o.content, sceneFile);
    if (stamp.holds(key)) return true;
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
    stamp.add(key);
    return true;
}

/// Frames of the fixed step until a bound is reached; returns why it ended. A watched run
/// keeps its frames to real time, so that saves land while it plays.
std::string headlessLoop(engine::Runtime& rt, const Options& o, SceneWatch* watch) {
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 0;; ++frame) {
        if (o.frames && frame >= *o.frames) return "frames";
        if (o.seconds && rt.time().realtimeSinceStartup() + 1e-9 >= *o.seconds) return "seconds";
        if (watch)
            std::this_thread::sleep_until(start +
                                          std::chrono::duration<double>(double(frame) * o.dt));
        rt.frame(o.dt);
        if (watch) watch->afterFrame();
        if (rt.quitRequested()) return "quit";
    }
}

/// Frames in the window until a bound is reached or the window closes; returns why it ended.
/// Frames last real time, except for a screenshot, whose frames take the fixed step so that
/// the picture does not depend on the machine's speed.
std::string windowLoop(engine::Runtime& rt, engine::Backend& backend, const Options& o,
                       SceneWatch* watch) {
    const bool screenshot = o.screenshot.has_value();
    double last = backend.seconds();
    for (long frame = 0;; ++frame) {
        if (o.frames && frame >= *o.frames) return "frames";
        if (o.seconds && rt.time().realtimeSinceStartup() + 1e-9 >= *o.seconds) return "seconds";
        if (!backend.pollEvents()) return "quit";
        double dt = o.dt;
        if (!screenshot) {
            const double now = backend.seconds();
            if (frame > 0) dt = now - last;
            last = now;
        }
        rt.frame(dt);
        if (watch) watch->afterFrame();
        if (rt.quitRequested()) return "quit";
        if (watch) backend.setOverlay(watch->overlay(backend.screenPixels()));
        backend.draw();
        if (!screenshot) {
            backend.present();
            backend.waitForNextFrame();
        }
    }
}

/// Opens the window; without one a screenshot fails (false) and a play runs headless, for ten
/// seconds unless it is bounded.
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
        std::cerr << "longshot play: " << why << "; running headless\n";
        o.headless = true;
        if (!o.frames && !o.seconds) o.seconds = 10.0;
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
int setUpRuntime(engine::Runtime& rt, const Options& o, bool window, std::ofstream& traceFile) {
    installAll(rt, o.content);
    rt.log().setEcho(true, engine::LogLevel::Warning);
    rt.random().setSeed(o.seed);
    auto& content = *rt.service<engine::Content>();
    content.setLogErrors(true);
    if (!content.attach()) return 1;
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

int play(const Options& options) {
    Options o = options;
    std::unique_ptr<engine::Backend> backend;
    if (!o.headless && !openWindow(o, backend)) return 1;
    std::optional<int> index;
    std::filesystem::path sceneFile;
    if (!findScene(o, index, sceneFile)) return 2;
    if (!contentIsValid(o, sceneFile)) return 1;

    engine::Runtime rt;
    std::ofstream traceFile;
    if (const int failed = setUpRuntime(rt, o, backend != nullptr, traceFile)) return failed;
    std::unique_ptr<SceneWatch> watch;
    if (o.watch) {
        watch = std::make_unique<SceneWatch>(rt, o.content, sceneFile);
        if (!watch->error().empty()) {
            std::cerr << "longshot play: --watch: " << watch->error() << '\n';
            return 1;
        }
    }
    if (!loadFirstScene(rt, o, index, sceneFile)) return 1;

    std::string reason;
    if (backend) {
        backend->attach(rt);
        reason = windowLoop(rt, *backend, o, watch.get());
        std::string error;
        if (o.screenshot && !backend->saveScreenshot(*o.screenshot, error)) {
            std::cerr << "longshot play: " << error << '\n';
            return 1;
        }
    } else {
        reason = headlessLoop(rt, o, watch.get());
    }
    if (rt.trace().enabled()) rt.trace().write({{"ev", "end"}, {"reason", reason}});
    return 0;
}

}  // namespace app
