// The busiest level with its people and props repeated (a generated copy of the content): the
// frame cost and the load time should grow in step with the copies.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/LevelPlay.h"
#include "bench/Measure.h"
#include "engine/input/ScriptedInput.h"

namespace {

using bench::Clock;
using bench::maxOf;
using bench::minOf;
using bench::since;
using nlohmann::json;

constexpr int kLevel = 26;
constexpr int kWarmUp = 60;       // frames before measuring: everything has started and settled
constexpr int kMeasured = 600;    // five seconds of play
constexpr float kSpacing = 45.f;  // between copies, wider than one copy's spread
constexpr int kColumns = 8;

// Rewrites a reference into the copy when it points at one of the copied objects.
void renameRefs(json& j, const std::set<std::string>& names, const std::string& suffix) {
    if (j.is_object()) {
        if (auto it = j.find("ref"); it != j.end() && it->is_string()) {
            std::string ref = *it;
            const std::string head = ref.substr(0, ref.find_first_of("/#"));
            if (names.count(head)) *it = head + suffix + ref.substr(head.size());
        }
        for (auto& [key, value] : j.items()) renameRefs(value, names, suffix);
    } else if (j.is_array()) {
        for (auto& v : j) renameRefs(v, names, suffix);
    }
}

/// A copy of the content whose busiest level holds `copies` sets of its people and props
/// (with their routes), side by side on a ground grown to hold them.
std::filesystem::path contentWith(int copies) {
    static std::map<int, std::filesystem::path> made;
    if (auto it = made.find(copies); it != made.end()) return it->second;
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("longshot-scaling-" + std::to_string(::getpid()) + "-" + std::to_string(copies));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(bench::kContent, dir, std::filesystem::copy_options::recursive);
    char name[64];
    std::snprintf(name, sizeof name, "scenes/level%02d.json", kLevel);
    json scene = json::parse(std::ifstream(dir / name));
    json kept = json::array(), copied = json::array();
    std::set<std::string> names;
    for (auto& o : scene["objects"]) {
        if (o.contains("include")) {
            kept.push_back(o);
        } else if (o.value("name", "") == "Scenery") {
            for (auto& part : o["children"])
                if (part.value("name", "") == "Ground") {
                    const float width = kSpacing * kColumns + 60.f;
                    part["scale"] = {width, 0.2, width};
                    part["position"] = {kSpacing * (kColumns - 1) / 2.f, -0.1, width / 2.f};
                }
            kept.push_back(o);
        } else {
            names.insert(o.value("name", ""));
            copied.push_back(o);
        }
    }
    for (int k = 0; k < copies; ++k) {
        const std::string suffix = k == 0 ? "" : "_" + std::to_string(k);
        const float dx = kSpacing * float(k % kColumns), dz = kSpacing * float(k / kColumns);
        for (json o : copied) {
            o["name"] = o.value("name", "") + suffix;
            json p = o.value("position", json::array({0, 0, 0}));
            o["position"] = {p[0].get<float>() + dx, p[1], p[2].get<float>() + dz};
            if (k > 0) renameRefs(o, names, suffix);
            kept.push_back(o);
        }
    }
    scene["objects"] = kept;
    std::ofstream(dir / name) << scene.dump(1);
    made[copies] = dir;
    return dir;
}

double gFirst = 0.0, gBase = 0.0;
std::map<int, double> gFrame;

void ScaledLevel(benchmark::State& state) {
    const int copies = int(state.range(0));
    const auto content = contentWith(copies);
    double load = 0.0, frame = 0.0;
    for (auto _ : state) {
        bench::LevelPlay play(content);
        const auto t0 = Clock::now();
        if (!play.begin(kLevel, {})) {
            state.SkipWithError("the generated level does not load");
            break;
        }
        play.rt().frame(bench::kFrame);
        load += since(t0);
        // Tap the briefing away: the level only runs after it.
        engine::scriptedInput().press({900.f, 200.f});
        for (int i = 0; i < 2; ++i) play.rt().frame(bench::kFrame);
        engine::scriptedInput().release();
        for (int i = 0; i < kWarmUp; ++i) play.rt().frame(bench::kFrame);
        const auto t1 = Clock::now();
        for (int i = 0; i < kMeasured; ++i) play.rt().frame(bench::kFrame);
        frame += since(t1) / kMeasured;
    }
    const double n = double(state.iterations());
    state.counters["load_ms"] = load / n * 1e3;
    state.counters["frame_us"] = frame / n * 1e6;
    gFrame[copies] = frame / n;
    if (copies == 0) gBase = frame / n;
    if (copies == 1) gFirst = frame / n - gBase;
    if (copies == 50 && gFrame.count(25) && gFirst > 0.0) {
        const double marginal = (gFrame[50] - gFrame[25]) / 25.0;
        state.counters["marginal_copy_us"] = marginal * 1e6;
        state.counters["first_copy_us"] = gFirst * 1e6;
        state.counters["marginal_over_first"] = marginal / gFirst;
    }
}
BENCHMARK(ScaledLevel)
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Arg(25)
    ->Arg(50)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

struct Cleanup {
    ~Cleanup() {
        for (int copies : {0, 1, 10, 25, 50})
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() /
                ("longshot-scaling-" + std::to_string(::getpid()) + "-" + std::to_string(copies)));
    }
} gCleanup;

}  // namespace
