// Cost of a fixed step of a level-sized world (against plain Bullet) and of sphere and ray
// queries.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/content/Schema.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kSteps = 150;  // 3 s: the boxes fall, land and settle
// At kStep this is 2 units of travel per step, ten times the 0.2 thickness of a trigger, so a shot
// can pass from one side of a gate to the other within one step.
constexpr float kProjectileSpeed = 100.f;

/// The layout both worlds are built from.
struct Level {
    // 200 unit-spaced-out boxes in two layers, the upper one shifted by 0.2 so that it lands
    // off-centre on the lower, and 100 gates on a grid of 8 units from -40 to 32.
    std::vector<Vec3> boxes, triggers;
    struct Shot {
        Vec3 from, velocity;
    };
    // Both worlds keep their own shots in this order, and refire() pairs them by index.
    std::vector<Shot> shots;
    Level() {
        for (int layer = 0; layer < 2; ++layer)
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j)
                    boxes.push_back(
                        {-7.f + 1.5f * i + 0.2f * layer, 2.f + 1.6f * layer, -7.f + 1.5f * j});
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                triggers.push_back({-40.f + 8.f * i, 1.f, -40.f + 8.f * j});
        for (int k = 0; k < 20; ++k) {
            // 0.31 rad apart, twenty shots end at 5.89 rad, just short of a full turn, so no two
            // share a direction. Each starts 45 units out and flies through the centre, inside the
            // 50 at which gone() would send it back.
            const float a = 0.31f * float(k);
            const Vec3 dir(std::cos(a), 0.f, std::sin(a));
            shots.push_back(
                {-dir * 45.f + Vec3(0.f, 1.f + 0.05f * float(k), 0.f), dir * kProjectileSpeed});
        }
    }
    /// A projectile that left the level starts again from its muzzle.
    static bool gone(Vec3 p) { return glm::length(Vec3(p.x, 0.f, p.z)) > 50.f || p.y < -5.f; }
};

class EntryCounter : public Component {
  public:
    // Shared by the counters on all the gates, so it holds one sum for the level. It also outlives
    // a level, and the benchmark must clear it before each run.
    static inline int entries = 0;
    void onTriggerEnter(Collider&) override { ++entries; }
};

struct OurLevel {
    Runtime rt;
    // Not owned: they point at components of objects in rt. Entry i belongs to level.shots[i].
    std::vector<Rigidbody*> shots;
    Level level;
    OurLevel() {
        installEngine(rt, LONGSHOT_SOURCE_DIR "/tests/fixtures");
        registerComponent<EntryCounter>(rt.registry(), "EntryCounter");
        GameObject& floor = rt.createObject("Floor");
        floor.transform().setPosition({0.f, -0.5f, 0.f});
        floor.addComponent<BoxCollider>().setSize({100.f, 1.f, 100.f});
        for (Vec3 p : level.boxes) {
            GameObject& o = rt.createObject("Box");
            o.transform().setPosition(p);
            o.addComponent<BoxCollider>();
            o.addComponent<Rigidbody>();
        }
        for (Vec3 p : level.triggers) {
            GameObject& o = rt.createObject("Trigger");
            o.transform().setPosition(p);
            auto& c = o.addComponent<BoxCollider>();
            c.setSize({2.f, 2.f, 0.2f});
            c.setTrigger(true);
            o.addComponent<EntryCounter>();
        }
        for (const auto& s : level.shots) {
            GameObject& o = rt.createObject("Bullet");
            o.transform().setPosition(s.from);
            o.addComponent<SphereCollider>().setRadius(0.05f);
            auto& rb = o.addComponent<Rigidbody>();
            rb.setVelocity(s.velocity);
            shots.push_back(&rb);
        }
    }
    // Restores position and velocity from the layout, so shots keep crossing the gates for the
    // whole run instead of leaving the level after the first pass.
    void refire() {
        for (std::size_t i = 0; i < shots.size(); ++i)
            if (Level::gone(shots[i]->transform().position())) {
                shots[i]->transform().setPosition(level.shots[i].from);
                shots[i]->setVelocity(level.shots[i].velocity);
            }
    }
};

// The same layout built on Bullet directly, without the engine's components or trigger callbacks,
// as the baseline. Member order matters: world holds pointers to the four members above it, and
// shapes precedes objects so that the objects are destroyed before the shapes they use.
struct PlainLevel {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> shots;
    Level level;

    // A mass of 0 makes a static body in Bullet, whose inertia stays zero. The body is owned by
    // objects; the returned reference stays valid as that vector grows, because the body itself
    // lives on the heap.
    btRigidBody& add(btCollisionShape* shape, float mass, Vec3 at) {
        btVector3 inertia(0.f, 0.f, 0.f);
        if (mass > 0.f) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(mass, nullptr, shape, inertia);
        // Placed before it joins the world, which computes its bounding box on entry. With forced
        // updates off, a static body's box is not refreshed at each step, so a later move would
        // leave it behind.
        body->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        body->setFriction(0.6f);
        world.addRigidBody(body.get());
        btRigidBody& ref = *body;
        objects.push_back(std::move(body));
        return ref;
    }
    // Takes ownership of the new shape and hands back a plain pointer, so that one shape can serve
    // many bodies.
    btCollisionShape* shape(btCollisionShape* s) {
        shapes.emplace_back(s);
        return s;
    }
    PlainLevel() {
        world.setGravity(btVector3(0.f, -9.81f, 0.f));
        world.setForceUpdateAllAabbs(false);
        // Bullet's boxes take half extents: 50, 0.5, 50 here is the 100 x 1 x 100 floor of
        // OurLevel, with its top at y = 0.
        add(shape(new btBoxShape(btVector3(50.f, 0.5f, 50.f))), 0.f, {0.f, -0.5f, 0.f});
        btCollisionShape* box = shape(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f)));
        for (Vec3 p : level.boxes) {
            btRigidBody& rb = add(box, 1.f, p);
            // The sweep starts above 0.5 units per step, or 25 units/s. A box falling from the
            // upper layer reaches about 8 units/s, so the fall alone does not trigger it.
            rb.setCcdMotionThreshold(0.5f);
            rb.setCcdSweptSphereRadius(0.2f);
        }
        btCollisionShape* gate = shape(new btBoxShape(btVector3(1.f, 1.f, 0.1f)));
        for (Vec3 p : level.triggers) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(gate);
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // The filter keeps static objects from pairing with each other. The gates' lower edges
            // touch the floor's top at y = 0, and those pairs would otherwise be work in every
            // step.
            world.addCollisionObject(
                o.get(), btBroadphaseProxy::StaticFilter,
                btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(std::move(o));
        }
        btCollisionShape* ball = shape(new btSphereShape(0.05f));
        for (const auto& s : level.shots) {
            btRigidBody& rb = add(ball, 1.f, s.from);
            rb.setLinearVelocity(btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
            // A shot moves 2 units per step, far above this threshold, so its motion is swept.
            rb.setCcdMotionThreshold(0.05f);
            rb.setCcdSweptSphereRadius(0.02f);
            shots.push_back(&rb);
        }
    }
    ~PlainLevel() {
        // The objects are destroyed before world, whose own destructor still visits whatever it
        // holds; they must leave it first.
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
    void refire() {
        for (std::size_t i = 0; i < shots.size(); ++i) {
            const btVector3& p = shots[i]->getWorldTransform().getOrigin();
            if (!Level::gone({p.x(), p.y(), p.z()})) continue;
            const Level::Shot& s = level.shots[i];
            shots[i]->setCenterOfMassTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(s.from.x, s.from.y, s.from.z)));
            shots[i]->setLinearVelocity(btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
            // Bullet puts slow bodies to sleep, and setting a velocity does not wake them.
            shots[i]->activate(true);
        }
    }
};

// Steps of plain Bullet over every repetition, for the ratio.
double gPlainMicros = 0.0;
int gPlainSteps = 0;

double micros(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void LevelStepInPlainBullet(benchmark::State& state) {
    PlainLevel level;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        level.refire();
        // With 0 substeps Bullet advances by exactly the time given, in one step, with no
        // accumulator or interpolation.
        level.world.stepSimulation(kStep, 0);
        gPlainMicros += micros(std::chrono::steady_clock::now() - t0);
        ++gPlainSteps;
    }
}
BENCHMARK(LevelStepInPlainBullet)
    ->Iterations(kSteps)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

void LevelStepWithTriggerDispatch(benchmark::State& state) {
    OurLevel level;
    PhysicsWorld& physics = *level.rt.service<PhysicsWorld>();
    level.rt.frame(0.0);  // starts and enters everything; no fixed step yet
    // Entries from the frame above and from earlier repetitions are dropped.
    EntryCounter::entries = 0;
    double total = 0.0;
    int steps = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        level.refire();
        // Called directly rather than through rt.frame(), so the time is that of the physics step
        // and refire(), as in the plain run.
        physics.fixedStep(kStep);
        total += micros(std::chrono::steady_clock::now() - t0);
        ++steps;
    }
    state.counters["entries"] = EntryCounter::entries;
    // Needs the plain benchmark to have run earlier in the process; when it is filtered out, the
    // ratio is omitted. For example, 6000 us over 150 steps is 40 us, against 15000 us over 750
    // plain steps, 20 us: a ratio of 2.
    if (gPlainSteps > 0)
        state.counters["ratio_to_plain"] = (total / steps) / (gPlainMicros / gPlainSteps);
}
BENCHMARK(LevelStepWithTriggerDispatch)
    ->Iterations(kSteps)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

/// 1,000 static colliders, boxes and spheres, over a 100 x 100 level.
struct Crowded {
    Runtime rt;
    std::vector<Vec3> probes;
    Crowded() {
        installEngine(rt, LONGSHOT_SOURCE_DIR "/tests/fixtures");
        // A fixed seed gives the same level and probes in every run. The multiplication wraps
        // modulo 2^32, and the top 24 bits, which a float holds exactly, give a value from 0 up to
        // but not including 1. Braced lists evaluate left to right, so the order of draws is fixed
        // too.
        std::uint32_t seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < 1000; ++i) {
            GameObject& o = rt.createObject("C");
            o.transform().setPosition({next() * 100.f - 50.f, next() * 3.f, next() * 100.f - 50.f});
            if (i % 2)
                o.addComponent<BoxCollider>().setSize({1.f + next(), 1.f + next(), 1.f + next()});
            else
                o.addComponent<SphereCollider>().setRadius(0.3f + next());
        }
        for (int i = 0; i < 256; ++i)
            probes.push_back({next() * 100.f - 50.f, 1.f, next() * 100.f - 50.f});
        // One frame runs during setup, outside the timed loops.
        rt.frame(0.02);
    }
};

void OverlapSphereRadius3Among1000Colliders(benchmark::State& state) {
    Crowded world;
    PhysicsWorld& physics = *world.rt.service<PhysicsWorld>();
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        const auto hits = physics.overlapSphere(world.probes[i++ % world.probes.size()], 3.f);
        // Summed over all queries to report the mean number of hits, which shows how much work a
        // query's time stands for.
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["found_per_query"] = double(found) / double(state.iterations());
}
BENCHMARK(OverlapSphereRadius3Among1000Colliders)->Unit(benchmark::kMicrosecond);

// The first query after anything moved looks at every collider's transform once.
void OverlapSphereRadius3AfterAColliderMoved(benchmark::State& state) {
    Crowded world;
    PhysicsWorld& physics = *world.rt.service<PhysicsWorld>();
    Transform& moving = world.rt.roots().front()->transform();
    std::size_t i = 0;
    for (auto _ : state) {
        // The collider goes where a query will look seven iterations later: at i = 0 it moves to
        // probe 7 while probe 0 is queried. The move is part of the measured time.
        moving.setPosition(world.probes[(i + 7) % world.probes.size()]);
        benchmark::DoNotOptimize(
            physics.overlapSphere(world.probes[i++ % world.probes.size()], 3.f));
    }
}
BENCHMARK(OverlapSphereRadius3AfterAColliderMoved)->Unit(benchmark::kMicrosecond);

void Raycast50UnitsAmong1000Colliders(benchmark::State& state) {
    Crowded world;
    PhysicsWorld& physics = *world.rt.service<PhysicsWorld>();
    std::size_t i = 0;
    for (auto _ : state) {
        // i is advanced here, so the first ray leaves probe 0 at an angle of 1 rad. Origins repeat
        // after 256 rays, but the angle keeps growing, so the second round casts different rays.
        const Vec3 from = world.probes[i++ % world.probes.size()];
        benchmark::DoNotOptimize(
            physics.raycast(from, {std::cos(float(i)), 0.f, std::sin(float(i))}, 50.f));
    }
}
BENCHMARK(Raycast50UnitsAmong1000Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
