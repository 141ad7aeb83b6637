// The physics step in the two busiest levels, played with their winning scripts, and in ragdolls
// falling among bodies at rest: our whole step against Bullet's own step of the same bodies
// inside it, and against a default Bullet world fed the same bodies before each of its steps
// (the least a plain Bullet program would spend on the same work). A row's time holds the plain
// world's feed and step too; the counters tell the steps apart.
//
// Instructions: run under valgrind --tool=callgrind --collect-atstart=no with
// LONGSHOT_CALLGRIND=ours (our steps, less the feed) or =plain (the plain world's steps); callgrind
// collects only in the measured steps, and its "Collected" over the steps printed is a step's
// count.
#include <LinearMath/btQuickprof.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "bench/LevelPlay.h"
#include "bench/Measure.h"
#include "bench/PlainBullet.h"
#include "engine/content/Content.h"
#include "engine/core/Service.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/Simulation.h"

namespace {

using bench::Clock;
using bench::since;

// The steps callgrind counts, from LONGSHOT_CALLGRIND.
enum class Counted { None, Ours, Plain };
Counted counted() {
    static const Counted c = [] {
        const char* v = std::getenv("LONGSHOT_CALLGRIND");
        if (!v) return Counted::None;
        if (std::strcmp(v, "ours") == 0) return Counted::Ours;
        if (std::strcmp(v, "plain") == 0) return Counted::Plain;
        return Counted::None;
    }();
    return c;
}
// Flips callgrind's collection when `region` is the one counted.
void toggleCount(Counted region) {
    if (counted() == region) CALLGRIND_TOGGLE_COLLECT;
}

struct StepClock {
    Clock::time_point stepStart, bulletStart;
    double ours = 0.0, bullet = 0.0, plain = 0.0;  // seconds
    double fedThisStep = 0.0;  // seconds of our step spent feeding the plain world
    long steps = 0, plainSteps = 0;
    int depth = 0;
    bool inBulletStep = false;
    // The plain world fed from `source` as Bullet's step begins in it, stepped after ours.
    bench::PlainBullet* plainWorld = nullptr;
    const btDiscreteDynamicsWorld* source = nullptr;
    float dt = 0.f;
    bool fed = false, inPlainStep = false;
    bool measuring = false;  // this step is one of the measured ones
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
    if (gClock.inPlainStep) return;
    if (gClock.depth++ == 0 && isBulletStep(name)) {
        if (gClock.plainWorld && gClock.source) {
            toggleCount(Counted::Ours);
            const Clock::time_point t0 = Clock::now();
            // Inside Bullet's step gravity is added and kinematic motion saved already.
            const bool midStep = std::strcmp(name, "internalSingleStepSimulation") == 0;
            gClock.plainWorld->feed(*gClock.source, gClock.dt, midStep);
            gClock.fedThisStep += since(t0);
            toggleCount(Counted::Ours);
            gClock.fed = true;
        }
        gClock.inBulletStep = true;
        gClock.bulletStart = Clock::now();
    }
}
void leaveZone() {
    if (gClock.inPlainStep) return;
    if (--gClock.depth == 0 && gClock.inBulletStep) {
        gClock.bullet += std::chrono::duration<double>(Clock::now() - gClock.bulletStart).count();
        gClock.inBulletStep = false;
    }
}

// Added before and after the engine's services: between them runs the physics step.
struct StepStart final : engine::Service {
    void fixedStep(float dt) override {
        gClock.dt = dt;
        gClock.fed = false;
        gClock.fedThisStep = 0.0;
        gClock.measuring = gClock.plainWorld != nullptr;
        if (gClock.measuring) toggleCount(Counted::Ours);
        gClock.stepStart = Clock::now();
    }
};
struct StepEnd final : engine::Service {
    void fixedStep(float dt) override {
        gClock.ours += since(gClock.stepStart) - gClock.fedThisStep;
        if (gClock.measuring) toggleCount(Counted::Ours);
        ++gClock.steps;
        if (!gClock.fed) return;
        gClock.inPlainStep = true;
        toggleCount(Counted::Plain);
        const Clock::time_point t0 = Clock::now();
        gClock.plainWorld->step(dt);
        gClock.plain += since(t0);
        toggleCount(Counted::Plain);
        gClock.inPlainStep = false;
        ++gClock.plainSteps;
    }
};

// A runtime whose physics steps the clock times: its services run before and after the engine's.
// Its plain world mirrors the runtime's physics once the clock is reset for a measurement.
struct ClockedPlay : bench::LevelPlay {
    ClockedPlay()
        : LevelPlay(bench::kContent, [](engine::Runtime& rt) { rt.addService<StepStart>(); }) {
        rt().addService<StepEnd>();
    }
    ~ClockedPlay() {
        gClock.plainWorld = nullptr;
        gClock.source = nullptr;
    }
    /// Starts the clock afresh, with the plain world fed from this runtime's physics.
    void resetClock() {
        gClock = {};
        gClock.plainWorld = &plain;
        gClock.source = &rt().service<engine::PhysicsWorld>()->simulation().bulletWorld();
    }
    bench::PlainBullet plain;
};

// Bullet's profile hooks on the clock while it lives; Bullet's own come back after.
struct ZoneHooks {
    btEnterProfileZoneFunc* enter = btGetCurrentEnterProfileZoneFunc();
    btLeaveProfileZoneFunc* leave = btGetCurrentLeaveProfileZoneFunc();
    ZoneHooks() {
        btSetCustomEnterProfileZoneFunc(&enterZone);
        btSetCustomLeaveProfileZoneFunc(&leaveZone);
    }
    ~ZoneHooks() {
        btSetCustomEnterProfileZoneFunc(enter);
        btSetCustomLeaveProfileZoneFunc(leave);
    }
};

// The clock's steps summed over a benchmark's iterations.
struct StepTotals {
    double ours = 0.0, bullet = 0.0, plain = 0.0;
    long steps = 0, plainSteps = 0;
    void add(const StepClock& c) {
        ours += c.ours;
        bullet += c.bullet;
        plain += c.plain;
        steps += c.steps;
        plainSteps += c.plainSteps;
    }
    /// Steps an iteration (under `stepsName`) and the cost of a step: ours, Bullet's own inside
    /// it, and the plain world's; our step over each of the other two.
    void report(benchmark::State& state, const char* stepsName) const {
        if (steps == 0) return;
        state.counters[stepsName] = double(steps) / double(state.iterations());
        const double ourStep = ours / double(steps);
        state.counters["our_step_us"] = ourStep * 1e6;
        state.counters["bullet_step_us"] = bullet / double(steps) * 1e6;
        // Bullet's own step inside ours, not a plain world.
        if (bullet > 0.0) state.counters["ratio_to_bullet_step"] = ours / bullet;
        if (plainSteps == 0 || plain <= 0.0) return;
        const double plainStep = plain / double(plainSteps);
        state.counters["plain_bullet_us"] = plainStep * 1e6;
        state.counters["ratio_to_plain_bullet"] = ourStep / plainStep;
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
        play.resetClock();
        state.ResumeTiming();
        play.playOut();
        state.PauseTiming();
        if (!play.won()) state.SkipWithError("the level was not won");
        totals.add(gClock);
        state.ResumeTiming();
    }
    totals.report(state, "steps");
}
BENCHMARK(PhysicsStepInLevel)
    ->Arg(26)
    ->Arg(14)
    ->Iterations(1)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

// A floor 40 units square for ragdolls to fall on; the ragdoll prefab, or null when the
// content does not load.
engine::GameObject* ragdollOnFloor(engine::Runtime& rt) {
    if (!rt.service<engine::Content>()->attach()) return nullptr;
    engine::GameObject* tpl = engine::content().prefab("prefabs/ragdoll_enemy");
    if (!tpl) return nullptr;
    engine::GameObject& floor = rt.createObject("Floor");
    floor.transform().setPosition({0.f, -0.5f, 0.f});
    floor.addComponent<engine::BoxCollider>().setSize({40.f, 1.f, 40.f});
    return tpl;
}

// One settling frame, then frames of 0.02 s timed until `settled` holds (at most `steps`); the
// timer is paused on entry and running on return.
template <class Settled>
void timeUntilSettled(benchmark::State& state, ClockedPlay& play, StepTotals& totals,
                      Settled settled, int steps) {
    engine::Runtime& rt = play.rt();
    rt.frame(0.02);
    play.resetClock();
    state.ResumeTiming();
    for (int i = 0; i < steps && !settled(); ++i) rt.frame(0.02);
    state.PauseTiming();
    if (!settled())
        state.SkipWithError(("still awake after " + std::to_string(steps / 50) + " s").c_str());
    totals.add(gClock);
    state.ResumeTiming();
}

// One of the people's ragdolls falling from a standing pose onto a floor until it sleeps: what
// a moving ragdoll costs a step, which is most of every level's physics.
void RagdollFallsAndSleeps(benchmark::State& state) {
    const ZoneHooks hooks;
    StepTotals totals;
    for (auto _ : state) {
        state.PauseTiming();
        ClockedPlay play;
        engine::Runtime& rt = play.rt();
        engine::GameObject* tpl = ragdollOnFloor(rt);
        if (!tpl) {
            state.SkipWithError("no ragdoll prefab");
            break;
        }
        auto* body = rt.instantiate(*tpl, {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f, 0.f})
                         .getComponent<engine::Ragdoll>();
        body->push({0.f, 0.f, -3.5f});  // thrown back by a shot
        timeUntilSettled(
            state, play, totals, [&] { return body->settled(); }, 500);
    }
    totals.report(state, "steps_to_sleep");
}
BENCHMARK(RagdollFallsAndSleeps)
    ->Iterations(20)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

// Six ragdolls thrown among 48 crates lying at rest, until all six sleep: a busy moment of a
// level, most bodies asleep and a few falling onto and beside them.
void RagdollsFallAmongRestingCrates(benchmark::State& state) {
    const ZoneHooks hooks;
    StepTotals totals;
    for (auto _ : state) {
        state.PauseTiming();
        ClockedPlay play;
        engine::Runtime& rt = play.rt();
        engine::GameObject* tpl = ragdollOnFloor(rt);
        if (!tpl) {
            state.SkipWithError("no ragdoll prefab");
            break;
        }
        std::vector<engine::Rigidbody*> crates;
        for (int i = 0; i < 48; ++i) {
            engine::GameObject& crate = rt.createObject("Crate");
            crate.transform().setPosition(
                {float(i % 8) * 1.5f - 5.25f, 0.5f, float(i / 8) * 1.5f - 6.f});
            crate.addComponent<engine::BoxCollider>().setSize({1.f, 1.f, 1.f});
            crates.push_back(&crate.addComponent<engine::Rigidbody>());
        }
        for (int i = 0; i < 500 && !std::all_of(crates.begin(), crates.end(),
                                                [](auto* c) { return c->isSleeping(); });
             ++i)
            rt.frame(0.02);
        std::vector<engine::Ragdoll*> bodies;
        for (int i = 0; i < 6; ++i) {
            const float x = float(i % 3) * 3.f - 3.f, z = i < 3 ? -2.f : 2.f;
            bodies.push_back(rt.instantiate(*tpl, {x, 0.f, z}, {1.f, 0.f, 0.f, 0.f})
                                 .getComponent<engine::Ragdoll>());
            bodies.back()->push({0.f, 0.f, i < 3 ? -3.5f : 3.5f});
        }
        timeUntilSettled(
            state, play, totals,
            [&] {
                return std::all_of(bodies.begin(), bodies.end(),
                                   [](auto* b) { return b->settled(); });
            },
            1000);
    }
    totals.report(state, "steps_to_sleep");
}
BENCHMARK(RagdollsFallAmongRestingCrates)
    ->Iterations(5)
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMillisecond);

}  // namespace
