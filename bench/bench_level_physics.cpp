// The physics step in the two busiest levels, played with their winning scripts: our whole
// step against Bullet's own step of the same bodies inside it (what plain Bullet would spend);
// and one ragdoll's fall, the body that costs the levels most.
#include <LinearMath/btQuickprof.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/LevelPlay.h"
#include "bench/Measure.h"
#include "engine/content/Content.h"
#include "engine/core/Service.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Ragdoll.h"

namespace {

using bench::Clock;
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
// (without its few loops over the bodies around it, which makes the ratio a little higher), and
// "stepWithNothingAwake" the part of it that a step with every body asleep runs.
bool isBulletStep(const char* zone) {
    return std::strcmp(zone, "internalSingleStepSimulation") == 0 ||
           std::strcmp(zone, "stepWithNothingAwake") == 0;
}
void enterZone(const char* name) {
    if (gClock.depth++ == 0 && isBulletStep(name)) {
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

// A runtime whose physics steps the clock times: its services run before and after the engine's.
struct ClockedPlay : bench::LevelPlay {
    ClockedPlay()
        : LevelPlay(bench::kContent, [](engine::Runtime& rt) { rt.addService<StepStart>(); }) {
        rt().addService<StepEnd>();
    }
};

// Bullet's profile hooks on the clock while it lives.
struct ZoneHooks {
    ZoneHooks() {
        btSetCustomEnterProfileZoneFunc(&enterZone);
        btSetCustomLeaveProfileZoneFunc(&leaveZone);
    }
    ~ZoneHooks() {
        btSetCustomEnterProfileZoneFunc(nullptr);
        btSetCustomLeaveProfileZoneFunc(nullptr);
    }
};

// The clock's steps summed over a benchmark's iterations.
struct StepTotals {
    double ours = 0.0, bullet = 0.0;
    long steps = 0;
    void add(const StepClock& c) {
        ours += c.ours;
        bullet += c.bullet;
        steps += c.steps;
    }
    /// Steps an iteration (under `stepsName`) and the cost of a step, ours and Bullet's own.
    void report(benchmark::State& state, const char* stepsName) const {
        if (steps == 0) return;
        state.counters[stepsName] = double(steps) / double(state.iterations());
        state.counters["our_step_us"] = ours / double(steps) * 1e6;
        state.counters["bullet_step_us"] = bullet / double(steps) * 1e6;
    }
};

void PhysicsStepInLevel(benchmark::State& state) {
    const int index = int(state.range(0));
    const ZoneHooks hooks;
    StepTotals totals;
    for (auto _ : state) {
        state.PauseTiming();
        ClockedPlay play;
        if (!play.begin(index, bench::scriptOf(index))) {
            state.SkipWithError("the level does not load");
            break;
        }
        gClock = {};
        state.ResumeTiming();
        play.playOut();
        state.PauseTiming();
        if (!play.won()) state.SkipWithError("the level was not won");
        totals.add(gClock);
        state.ResumeTiming();
    }
    totals.report(state, "steps");
    // Our whole step over the share of it spent in Bullet's own step (in our world, not a plain
    // one).
    if (totals.bullet > 0.0) state.counters["ratio_to_bullet_step"] = totals.ours / totals.bullet;
}
BENCHMARK(PhysicsStepInLevel)
    ->Arg(26)
    ->Arg(14)
    ->Iterations(1)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

// One of the people's ragdolls falling from a standing pose onto a floor until it sleeps: what
// a moving ragdoll costs a step, which is most of every level's physics.
void RagdollFallsAndSleeps(benchmark::State& state) {
    const ZoneHooks hooks;
    StepTotals totals;
    for (auto _ : state) {
        state.PauseTiming();
        ClockedPlay play;
        engine::Runtime& rt = play.rt();
        engine::GameObject* tpl = nullptr;
        if (rt.service<engine::Content>()->attach())
            tpl = engine::content().prefab("prefabs/ragdoll_enemy");
        if (!tpl) {
            state.SkipWithError("no ragdoll prefab");
            break;
        }
        engine::GameObject& floor = rt.createObject("Floor");
        floor.transform().setPosition({0.f, -0.5f, 0.f});
        floor.addComponent<engine::BoxCollider>().setSize({40.f, 1.f, 40.f});
        auto* body = rt.instantiate(*tpl, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f})
                         .getComponent<engine::Ragdoll>();
        body->push({0.f, 0.f, -3.5f});  // thrown back by a shot
        rt.frame(0.02);
        gClock = {};
        state.ResumeTiming();
        for (int i = 0; i < 500 && !body->settled(); ++i) rt.frame(0.02);
        state.PauseTiming();
        if (!body->settled()) state.SkipWithError("still awake after 10 s");
        totals.add(gClock);
        state.ResumeTiming();
    }
    totals.report(state, "steps_to_sleep");
}
BENCHMARK(RagdollFallsAndSleeps)
    ->Iterations(20)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
