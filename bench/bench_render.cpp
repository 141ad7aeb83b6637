// Frame time of level 2 in a 1280 x 720 window on whatever GL the machine has (llvmpipe on a
// machine without a GPU). Without a display it runs itself again under xvfb-run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Setup.h"
#include "engine/backend/Backend.h"
#include "engine/backend/Window.h"
#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Application.h"

namespace {

constexpr double kStep = 1.0 / 120.0;

/// Level 2 after its briefing was tapped away, drawn by a hidden window of the bench's own.
struct Level {
    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("longshot-bench-" + std::to_string(::getpid()));
    engine::Runtime rt;
    std::unique_ptr<engine::Backend> backend;
    std::string error;

    Level() {
        backend = engine::Backend::open({1280, 720, "bench", true}, error);
        if (!backend) return;
        app::installAll(rt, std::filesystem::path(LONGSHOT_SOURCE_DIR) / "content");
        if (!rt.service<engine::Content>()->attach()) {
            error = "the content does not load";
            return;
        }
        rt.store().open(data / "prefs.json", &rt.log());
        engine::app().setScreenSize(1280, 720);
        backend->attach(rt);
        rt.scenes().load(2);
        frames(30);
        engine::scriptedInput().press({900.f, 200.f});
        frames(2);
        engine::scriptedInput().release();
        frames(60);
    }
    ~Level() { std::filesystem::remove_all(data); }

    void frame() {
        backend->pollEvents();
        rt.frame(kStep);
        backend->draw();
        backend->finish();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

void measure(benchmark::State& state, bool scoped) {
    static Level shared;  // one window for the whole program
    Level* level = &shared;
    if (!level->backend || !level->error.empty()) {
        state.SkipWithError(level->error.c_str());
        return;
    }
    if (scoped) {
        engine::scriptedInput().press({640.f, 360.f});
        level->frames(120);  // the scope-in animation and zoom
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const double start = level->backend->seconds();
        level->frame();
        ms.push_back((level->backend->seconds() - start) * 1000.0);
    }
    if (scoped) {
        engine::scriptedInput().release();
        level->frames(240);
    }
    state.SetLabel(level->backend->window().glDescription());
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p99_ms"] = percentile(ms, 0.99);
    state.counters["frames"] = double(ms.size());
}

void BM_Level2Frame(benchmark::State& state) {
    measure(state, false);
}
void BM_Level2ScopedFrame(benchmark::State& state) {
    measure(state, true);
}
BENCHMARK(BM_Level2Frame)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Level2ScopedFrame)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// With no display at all, the same program again inside a virtual one.
void runUnderXvfbIfHeadless(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || std::getenv("LONGSHOT_BENCH_IN_XVFB")) return;
    setenv("LONGSHOT_BENCH_IN_XVFB", "1", 1);
    std::vector<std::string> args{"xvfb-run", "-a", "-s", "-screen 0 1280x720x24",
                                  std::filesystem::read_symlink("/proc/self/exe").string()};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    std::vector<char*> raw;
    for (std::string& a : args) raw.push_back(a.data());
    raw.push_back(nullptr);
    execvp("xvfb-run", raw.data());
    // No xvfb-run: go on; the benchmarks report that there is no display.
}

}  // namespace

int main(int argc, char** argv) {
    runUnderXvfbIfHeadless(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
