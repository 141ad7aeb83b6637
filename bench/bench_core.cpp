// Frame cost, tag counting and scene loading of the core runtime.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/content/Content.h"
#include "engine/content/Schema.h"
#include "engine/core/Runtime.h"

using namespace engine;

namespace {

// The component on each object of the loaded scene. describe() ties the field names to members;
// the scene below writes speed and label and leaves axis out.
class Spinner : public Component {
  public:
    float speed = 30.f;
    Vec3 axis{0, 1, 0};
    std::string label;
    static void describe(Schema<Spinner>& s) {
        s.field("speed", &Spinner::speed);
        s.field("axis", &Spinner::axis);
        s.field("label", &Spinner::label);
    }
    void update() override { transform().rotate(axis * (speed * engine::time().deltaTime())); }
};

/// The usual per-frame work of a simple game component: move along a velocity.
class Mover : public Component {
  public:
    Vec3 velocity{0, 0, 1};
    void update() override {
        Transform& t = transform();
        t.setLocalPosition(t.localPosition() + velocity * engine::time().deltaTime());
    }
};

// Keeps routines suspended: one wait of 1000 s spans 120,000 frames of 1/120 s, so nearly every
// frame bears only the cost of having them around.
class Waiter : public Component {
  public:
    Routine waitLong() {
        for (;;) co_await wait(1000.0);
    }
};

void OneFrameWith1000UpdatingObjectsAnd100Routines(benchmark::State& state) {
    Runtime rt;
    registerComponent<Mover>(rt.registry(), "Mover");
    registerComponent<Waiter>(rt.registry(), "Waiter");
    for (int i = 0; i < 1000; ++i) rt.createObject("O" + std::to_string(i)).addComponent<Mover>();
    auto& w = rt.createObject("W").addComponent<Waiter>();
    for (int i = 0; i < 100; ++i) w.startRoutine(w.waitLong());
    // One frame ahead of the loop keeps what only a first frame does out of the timing.
    rt.frame(1.0 / 120.0);
    for (auto _ : state) rt.frame(1.0 / 120.0);
}
BENCHMARK(OneFrameWith1000UpdatingObjectsAnd100Routines)->Unit(benchmark::kMicrosecond);

void CountTaggedAmong10000(benchmark::State& state) {
    Runtime rt;
    const int tagged = int(state.range(0));
    for (int i = 0; i < 10000; ++i) {
        auto& o = rt.createObject("O");
        // The tag must be spelled exactly as in the lookup below, or the count would be 0.
        if (i < tagged) o.setTag("Enemey");
    }
    std::size_t n = 0;
    for (auto _ : state) {
        // Counting walks the tag's own list: the cost follows the tagged objects only.
        n = 0;
        for (GameObject* o : rt.findGameObjectsWithTag("Enemey")) n += o->activeInHierarchy();
        benchmark::DoNotOptimize(n);
    }
    // The count of the last pass alone, as n restarts at 0 in each: Arg(100) reports 100 however
    // many passes ran.
    state.counters["tagged"] = double(n);
}
// The total stays at 10000 objects while the tagged share grows from 10 to all of them.
BENCHMARK(CountTaggedAmong10000)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

void Load500ObjectSceneFromJson(benchmark::State& state) {
    // The process id keeps two runs at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("longshot-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    {
        // The unnamed stream closes at the end of its statement, so the file is complete before
        // the content is attached.
        std::ofstream(dir / "build.json") << R"({ "scenes": ["scenes/big.json"] })";
        nlohmann::json objects = nlohmann::json::array();
        // Object 365, for example, stands at (365, 0, 730) with rotation (0, 5, 0) and is tagged,
        // as 365 divides by 5; 100 of the 500 are.
        for (int i = 0; i < 500; ++i)
            objects.push_back(
                {{"name", "O" + std::to_string(i)},
                 {"position", {i, 0, i * 2}},
                 {"rotation", {0, i % 360, 0}},
                 {"tag", i % 5 == 0 ? "Enemey" : "Untagged"},
                 {"components", {{{"type", "Spinner"}, {"speed", i}, {"label", "spin"}}}}});
        std::ofstream(dir / "scenes/big.json")
            << nlohmann::json{{"name", "big"}, {"objects", objects}}.dump();
    }
    Runtime rt;
    installEngine(rt, dir);
    // The name has to equal the "type" written in the scene's components.
    registerComponent<Spinner>(rt.registry(), "Spinner");
    auto& content = *rt.service<Content>();
    // No return is needed: after SkipWithError the loop body does not run, and the directory is
    // still removed at the end.
    if (!content.attach()) state.SkipWithError("bench content did not load");
    for (auto _ : state) {
        rt.scenes().load(0);
        rt.frame(1.0 / 120.0);  // unloads the previous copy and builds the scene
    }
    state.counters["objects"] = double(rt.objectCount());
    std::filesystem::remove_all(dir);
}
BENCHMARK(Load500ObjectSceneFromJson)->Unit(benchmark::kMillisecond);

}  // namespace
