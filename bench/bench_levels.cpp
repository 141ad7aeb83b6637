// Whole levels played headless with their winning scripts (simulated time over wall time, the
// load included), each level's scene load, the start of `longshot play` to its first frame, and
// the whole `longshot bot` command.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "bench/Floors.h"
#include "bench/LevelPlay.h"
#include "bench/Measure.h"

namespace {

using bench::Clock;
using bench::since;
constexpr int kFirst = 2, kLast = 26;

// One level from a fresh runtime to its end, as `longshot bot` plays it.
void WholeLevelHeadless(benchmark::State& state) {
    const int index = int(state.range(0));
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bench::LevelPlay play;
        if (!play.begin(index, bench::scriptOf(index))) {
            state.SkipWithError("the level does not load");
            break;
        }
        play.playOut();
        wall += since(t0);
        simulated += play.seconds();
        if (!play.won()) state.SkipWithError("the level was not won");
    }
    state.counters["simulated_s"] = simulated / double(state.iterations());
    state.counters["times_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(WholeLevelHeadless)
    ->DenseRange(kFirst, kLast)
    ->Apply(bench::fiveRuns)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Every level one after another, as one `longshot bot` run.
void WholeCampaignHeadless(benchmark::State& state) {
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int index = kFirst; index <= kLast; ++index) {
            bench::LevelPlay play;
            if (!play.begin(index, bench::scriptOf(index)))
                state.SkipWithError("a level does not load");
            play.playOut();
            simulated += play.seconds();
        }
        wall += since(t0);
    }
    state.counters["times_real_time"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(WholeCampaignHeadless)
    ->Iterations(1)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

// From the load request to the end of the frame that built the scene, in a runtime that has
// loaded nothing before (in a process that has: what the process read is kept).
void SceneLoad(benchmark::State& state) {
    const int index = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            bench::LevelPlay play;
            if (!play.begin(index, {})) state.SkipWithError("the level does not load");
            state.ResumeTiming();
            play.rt().frame(bench::kFrame);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(SceneLoad)
    ->DenseRange(kFirst, kLast)
    ->Iterations(5)
    ->Apply(bench::fiveRuns)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The same as the first load of a process (`longshot play --scene N`): each load reads a fresh
// copy of the content, so that nothing made from its files is kept from an earlier load.
void SceneLoadFirst(benchmark::State& state) {
    const int index = int(state.range(0));
    const std::filesystem::path copies =
        std::filesystem::temp_directory_path() /
        ("longshot-bench-first-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(copies);
    static int copy = 0;  // never a path used before, in any repetition
    for (auto _ : state) {
        state.PauseTiming();
        {
            const std::filesystem::path content = copies / std::to_string(copy++);
            std::filesystem::copy(bench::kContent, content,
                                  std::filesystem::copy_options::recursive);
            bench::LevelPlay play(content);
            if (!play.begin(index, {})) state.SkipWithError("the level does not load");
            state.ResumeTiming();
            play.rt().frame(bench::kFrame);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(copies);
}
BENCHMARK(SceneLoadFirst)
    ->DenseRange(kFirst, kLast)
    ->Iterations(5)
    ->Apply(bench::fiveRuns)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

const char* const kProgram = LONGSHOT_SOURCE_DIR "/build/longshot";

bool programBuilt(benchmark::State& state) {
    if (std::filesystem::exists(kProgram)) return true;
    state.SkipWithError("build/longshot is not built");
    return false;
}

// Runs a command with its output thrown away; true when it succeeds. Spawned rather than forked:
// a fork would first copy this process's page tables, which grow with what the benches before
// have loaded.
bool runQuietly(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::filesystem::path dataDir() {
    return std::filesystem::temp_directory_path() /
           ("longshot-bench-start-" + std::to_string(::getpid()));
}

// `longshot play --headless` on the menu up to its first frame, inside this process: what the
// program does once it runs.
void StartUpInProcess(benchmark::State& state) {
    const app::Options options = app::parseCommandLine(
        {"play", "--headless", "--scene", "1", "--frames", "1", "--data-dir", dataDir().string()},
        bench::kContent);
    std::ostringstream quiet;
    std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
    app::play(options);  // the first start may check the content; later ones find it checked
    for (auto _ : state) {
        if (app::play(options) != 0) state.SkipWithError("play failed");
        quiet.str({});
    }
    std::cout.rdbuf(out);
    std::filesystem::remove_all(dataDir());
}
BENCHMARK(StartUpInProcess)->Iterations(20)->Apply(bench::fiveRuns)->Unit(benchmark::kMillisecond);

// The same as a process of its own, loading and linking the program included.
void StartUpProcess(benchmark::State& state) {
    if (!programBuilt(state)) return;
    const auto run = [&] {
        return runQuietly({kProgram, "play", "--headless", "--scene", "1", "--frames", "1",
                           "--data-dir", dataDir().string()});
    };
    run();
    for (auto _ : state)
        if (!run()) state.SkipWithError("longshot play failed");
    std::filesystem::remove_all(dataDir());
}
BENCHMARK(StartUpProcess)->Iterations(20)->Apply(bench::fiveRuns)->Unit(benchmark::kMillisecond);

const char* const kFloorProgram = LONGSHOT_SOURCE_DIR "/build/bench/floor_program";
const std::filesystem::path kFloorScene = "scenes/level26.json";

// Instructions of the game and of its floor beside the times, once a program (callgrind is
// slow), and their ratio; nothing is reported without valgrind.
void instructionsBeside(benchmark::State& state, const std::optional<double>& game,
                        const std::optional<double>& floor) {
    if (!game || !floor || *floor <= 0.0) return;
    state.counters["instructions"] = *game;
    state.counters["floor_instructions"] = *floor;
    state.counters["instruction_ratio"] = *game / *floor;
}

// `longshot play --headless --scene 1 --frames 1` as a process against its floor, a process
// linked with the same libraries that reads the build list, run in turn.
void StartUpAgainstFloor(benchmark::State& state) {
    if (!programBuilt(state)) return;
    const std::vector<std::string> game{kProgram,   "play", "--headless", "--scene",         "1",
                                        "--frames", "1",    "--data-dir", dataDir().string()};
    const std::vector<std::string> floor{kFloorProgram, bench::kContent.string()};
    runQuietly(game);  // the first start may check the content; later ones find it checked
    double gameS = 0.0, floorS = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!runQuietly(floor)) state.SkipWithError("floor_program failed");
        floorS += since(t0);
        t0 = Clock::now();
        if (!runQuietly(game)) state.SkipWithError("longshot play failed");
        gameS += since(t0);
    }
    const double n = double(state.iterations());
    state.counters["game_ms"] = gameS / n * 1e3;
    state.counters["floor_ms"] = floorS / n * 1e3;
    state.counters["ratio_to_floor"] = floorS > 0.0 ? gameS / floorS : 0.0;
    static const std::optional<double> gameI = bench::instructionsOf(game);
    static const std::optional<double> floorI = bench::instructionsOf(floor);
    instructionsBeside(state, gameI, floorI);
    std::filesystem::remove_all(dataDir());
}
BENCHMARK(StartUpAgainstFloor)
    ->Iterations(20)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

// The first load of level 26 and its first frame, as in a new process (a fresh copy of the
// content), against reading and parsing the files it names. Instructions: the first frame of
// `longshot play --scene 26 --frames 1` (where the level is built) against the floor program's
// parsing.
void FirstLoadAgainstFloor(benchmark::State& state) {
    const std::filesystem::path copies =
        std::filesystem::temp_directory_path() /
        ("longshot-bench-load-floor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(copies);
    static int copy = 0;
    double gameS = 0.0, floorS = 0.0;
    int files = 0;
    for (auto _ : state) {
        const std::filesystem::path content = copies / std::to_string(copy++);
        std::filesystem::copy(bench::kContent, content, std::filesystem::copy_options::recursive);
        auto t0 = Clock::now();
        files = bench::parseSceneFiles(content, kFloorScene);
        floorS += since(t0);
        bench::LevelPlay play(content);
        t0 = Clock::now();
        if (!play.begin(26, {})) state.SkipWithError("the level does not load");
        play.rt().frame(bench::kFrame);
        gameS += since(t0);
    }
    std::filesystem::remove_all(copies);
    const double n = double(state.iterations());
    state.counters["files"] = files;
    state.counters["game_ms"] = gameS / n * 1e3;
    state.counters["floor_ms"] = floorS / n * 1e3;
    state.counters["ratio_to_floor"] = floorS > 0.0 ? gameS / floorS : 0.0;
    if (!programBuilt(state)) return;
    const std::filesystem::path data = dataDir();
    static const std::optional<double> gameI =
        bench::instructionsOf({kProgram, "play", "--headless", "--scene", "26", "--frames", "1",
                               "--data-dir", data.string()},
                              "engine::Runtime::frame*");
    static const std::optional<double> floorI = bench::instructionsOf(
        {kFloorProgram, bench::kContent.string(), kFloorScene.string()}, "bench::parseSceneFiles*");
    instructionsBeside(state, gameI, floorI);
    std::filesystem::remove_all(data);
}
BENCHMARK(FirstLoadAgainstFloor)
    ->Iterations(5)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

// The whole `longshot bot` command as a process: the campaign's simulated time over the
// command's wall time, its levels one after another in one process (1) or side by side, one
// process a core (0, the default).
void BotCommand(benchmark::State& state) {
    if (!programBuilt(state)) return;
    static const double simulated = [] {
        double total = 0.0;
        for (int index = kFirst; index <= kLast; ++index) {
            bench::LevelPlay play;
            if (play.begin(index, bench::scriptOf(index))) play.playOut();
            total += play.seconds();
        }
        return total;
    }();
    const std::string jobs = std::to_string(state.range(0));
    const auto run = [&] {
        if (jobs == "0") return runQuietly({kProgram, "bot"});
        return runQuietly({kProgram, "bot", "--jobs", jobs});
    };
    double wall = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!run()) state.SkipWithError("longshot bot did not win every level");
        wall += since(t0);
    }
    state.counters["times_real_time"] =
        wall > 0.0 ? simulated * double(state.iterations()) / wall : 0.0;
}
BENCHMARK(BotCommand)
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
