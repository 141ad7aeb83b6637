// Cost of building a level's navigation mesh, and of a crowd of agents on patrol as it grows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "bench/Measure.h"
#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"

using namespace engine;

namespace {

// A 100 × 100 floor with 50 boxes standing on it; gives the first box.
Transform& obstacleLevel(Runtime& rt) {
    GameObject& floor = rt.createObject("Floor");
    floor.transform().setPosition({0.f, -0.5f, 0.f});
    floor.addComponent<BoxCollider>().setSize({100.f, 1.f, 100.f});
    Transform* first = nullptr;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = rt.createObject("Obstacle");
        o.transform().setPosition(
            {-45.f + 10.f * float(i % 10) + float(i % 3), 1.f, -40.f + 20.f * float(i / 10)});
        o.transform().setEulerAngles({0.f, 17.f * float(i), 0.f});
        o.addComponent<BoxCollider>().setSize({2.f + float(i % 4), 2.f, 1.f + float(i % 3)});
        if (!first) first = &o.transform();
    }
    return *first;
}

void NavMeshOf100x100LevelWith50Obstacles(benchmark::State& state) {
    Runtime rt;
    installEngine(rt, LONGSHOT_SOURCE_DIR "/tests/fixtures");
    obstacleLevel(rt);
    NavMesh& mesh = *rt.service<NavMesh>();
    for (auto _ : state) benchmark::DoNotOptimize(mesh.build());
    state.counters["polygons"] = mesh.polygonCount();
}
BENCHMARK(NavMeshOf100x100LevelWith50Obstacles)->Unit(benchmark::kMillisecond);

// The same level with one obstacle nudged before each build: no build finds its mesh kept, so
// each one runs Recast and Detour.
void NavMeshOf100x100LevelWith50ObstaclesRebuilt(benchmark::State& state) {
    Runtime rt;
    installEngine(rt, LONGSHOT_SOURCE_DIR "/tests/fixtures");
    Transform* nudged = &obstacleLevel(rt);
    NavMesh& mesh = *rt.service<NavMesh>();
    int n = 0;
    for (auto _ : state) {
        nudged->setPosition({-45.f + 0.001f * float(n++ % 64), 1.f, -40.f});
        benchmark::DoNotOptimize(mesh.build());
    }
    state.counters["polygons"] = mesh.polygonCount();
}
BENCHMARK(NavMeshOf100x100LevelWith50ObstaclesRebuilt)->Unit(benchmark::kMillisecond);

// Agents walking to and fro between two points of the obstacle level, their legs crossing so
// that they meet and must avoid each other: the crowd of a busy level, grown.
struct Patrol {
    Runtime rt;
    struct Walker {
        NavMeshAgent* agent;
        Vec3 a, b;
        bool toB = true;
    };
    std::vector<Walker> walkers;

    explicit Patrol(int count) {
        installEngine(rt, LONGSHOT_SOURCE_DIR "/tests/fixtures");
        obstacleLevel(rt);
        std::uint32_t seed = 4242;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        NavMesh& mesh = *rt.service<NavMesh>();
        mesh.build();
        while (int(walkers.size()) < count) {
            const Vec3 a = onMesh(mesh, {next() * 90.f - 45.f, 0.f, next() * 90.f - 45.f});
            const float heading = next() * 6.2832f;
            const Vec3 b =
                onMesh(mesh, a + Vec3(30.f * std::cos(heading), 0.f, 30.f * std::sin(heading)));
            if (!(std::isfinite(a.x) && std::isfinite(b.x))) continue;
            GameObject& o = rt.createObject("Walker");
            o.transform().setPosition(a);
            walkers.push_back({&o.addComponent<NavMeshAgent>(), a, b});
        }
        rt.frame(kFrame);
        for (Walker& w : walkers) w.agent->setDestination(w.b);
        for (int i = 0; i < 120; ++i) frame();  // paths found, everyone under way
    }
    static Vec3 onMesh(const NavMesh& mesh, Vec3 p) {
        const NavMeshHit hit = mesh.samplePosition(p, 4.f);
        return hit.found ? hit.position : Vec3(std::numeric_limits<float>::quiet_NaN());
    }
    /// One frame; a walker that arrived turns back.
    void frame() {
        rt.frame(kFrame);
        for (Walker& w : walkers)
            if (!w.agent->pathPending() && w.agent->remainingDistance() <= 0.5f) {
                w.toB = !w.toB;
                w.agent->setDestination(w.toB ? w.b : w.a);
            }
    }
    /// The least distance between two agents' centres now.
    float closest() const {
        float least = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < walkers.size(); ++i)
            for (std::size_t j = i + 1; j < walkers.size(); ++j)
                least = std::min(least, glm::distance(walkers[i].agent->transform().position(),
                                                      walkers[j].agent->transform().position()));
        return least;
    }
    static constexpr double kFrame = 1.0 / 60.0;
};

// Per agent per frame: a crowd that scales keeps this flat as the agents grow in number.
// "closest" is the least distance between two agents seen over the run (each has radius 0.5).
void CrowdOnPatrol(benchmark::State& state) {
    const int count = int(state.range(0));
    Patrol patrol(count);
    float closest = std::numeric_limits<float>::infinity();
    long frames = 0;
    for (auto _ : state) {
        const auto t0 = bench::Clock::now();
        patrol.frame();
        state.SetIterationTime(bench::since(t0));
        if (++frames % 4 == 0) closest = std::min(closest, patrol.closest());
    }
    state.counters["us_per_agent"] =
        benchmark::Counter(double(state.iterations()) * count * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["closest"] = closest;
}
BENCHMARK(CrowdOnPatrol)
    ->Arg(8)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Arg(160)
    ->Iterations(600)
    ->UseManualTime()
    ->Apply(bench::fiveRuns)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
