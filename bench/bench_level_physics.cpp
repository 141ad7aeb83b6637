// The physics step in the two busiest levels, played with their winning scripts: our whole
// step against Bullet's own step of the same bodies inside it (what plain Bullet would spend).
#include <LinearMath/btQuickprof.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/LevelPlay.h"
#include "bench/Measure.h"
#include "engine/core/Service.h"

namespace {

using bench::Clock;
using bench::maxOf;
using bench::minOf;
using bench::since;

struct StepClock {
    Clock::time_point stepStart, bulletStart;
    double ours = 0.0, bullet = 0.0;  // seconds
    long steps = 0;
    int depth = 0;
    bool inBulletStep = false;
};
StepClock gClock;

// Bullet's profile zones: the outermost "internalSingleStepSimulation" is plain Bullet's step
// (without its few loops over the bodies around it, which makes the ratio a little higher).
void enterZone(const char* name) {
    if (gClock.depth++ == 0 && std::strcmp(name, "internalSingleStepSimulation") == 0) {
        gClock.inBulletStep = true;
        gClock.bulletStart = Clock::now();
    }
}
void leaveZone() {
    if (--gClock.depth == 0 && gClock.inBulletStep) {
        gClock.bullet += std::chrono::duration<double>(Clock::now() - gClock.bulletStart).count();
        gClock.inBulletStep = false;
    }
}

// Added before and after the engine's services: between them runs the physics step.
struct StepStart final : engine::Service {
    void fixedStep(float) override { gClock.stepStart = Clock::now(); }
};
struct StepEnd final : engine::Service {
    void fixedStep(float) override {
        gClock.ours += std::chrono::duration<double>(Clock::now() - gClock.stepStart).count();
        ++gClock.steps;
    }
};

void PhysicsStepInLevel(benchmark::State& state) {
    const int index = int(state.range(0));
    btSetCustomEnterProfileZoneFunc(&enterZone);
    btSetCustomLeaveProfileZoneFunc(&leaveZone);
    double ours = 0.0, bullet = 0.0;
    long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::LevelPlay play(bench::kContent,
                              [](engine::Runtime& rt) { rt.addService<StepStart>(); });
        play.rt().addService<StepEnd>();
        if (!play.begin(index, bench::scriptOf(index))) {
            state.SkipWithError("the level does not load");
            break;
        }
        gClock = {};
        state.ResumeTiming();
        play.playOut();
        state.PauseTiming();
        if (!play.won()) state.SkipWithError("the level was not won");
        ours += gClock.ours;
        bullet += gClock.bullet;
        steps += gClock.steps;
        state.ResumeTiming();
    }
    btSetCustomEnterProfileZoneFunc(nullptr);
    btSetCustomLeaveProfileZoneFunc(nullptr);
    if (steps == 0) return;
    state.counters["steps"] = double(steps) / double(state.iterations());
    state.counters["our_step_us"] = ours / double(steps) * 1e6;
    state.counters["bullet_step_us"] = bullet / double(steps) * 1e6;
    state.counters["ratio_to_plain"] = bullet > 0.0 ? ours / bullet : 0.0;
}
BENCHMARK(PhysicsStepInLevel)
    ->Arg(26)
    ->Arg(14)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->Unit(benchmark::kMillisecond);

}  // namespace
