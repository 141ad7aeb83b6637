/*
 * Steps a small world frame by frame and compares the order in which components wake, start,
 * update, stop and are destroyed. The probes note their steps in a journal under their label, and
 * the tests read it back whole or for one label. Timeline adds a routine and a delayed call to
 * that record, while Actor lets a test act from inside a step through a callback. A label set
 * after a component is added comes too late for its awake and onEnable, which stand under the
 * default one.
 */
#include <gtest/gtest.h>

#include "tests/core/Probe.h"
#include "tests/support/World.h"

using namespace engine;
using test::Probe;

namespace {

/// Starts a routine and a delayed call in its start step, to place them in the frame.
class Timeline : public Probe {
  public:
    static void describe(Schema<Timeline>& s) { s.method("ping", &Timeline::ping); }
    void start() override {
        note("start");
        startRoutine(run());
        // Even with a delay of 0 the call is not made on the spot: it comes after this frame's
        // update and before its lateUpdate.
        invoke("ping", 0.0);
    }
    Routine run() {
        note("routine-begin");
        // The rest runs in the next frame, between update and lateUpdate, and does not run if the
        // object has been deactivated by then.
        co_await nextFrame();
        note("routine-resumed");
    }
};

/// Destroys or spawns things from its own steps.
class Actor : public Probe {
  public:
    std::function<void(Actor&)> onUpdate;
    std::function<void(Actor&)> onFixed;
    void update() override {
        // The base step goes first, so it is done even when the callback throws.
        Probe::update();
        if (onUpdate) onUpdate(*this);
    }
    void fixedUpdate() override {
        Probe::fixedUpdate();
        if (onFixed) onFixed(*this);
    }
};

struct LifecycleTest : ::testing::Test {
    // Declared before the world so that it is destroyed after it: a step noted while the world is
    // torn down still finds its journal.
    test::JournalScope scope;
    test::World w;
    LifecycleTest() {
        test::registerProbes(w.rt().registry());
        registerComponent<Timeline>(w.rt().registry(), "Timeline");
        registerComponent<Actor>(w.rt().registry(), "Actor");
    }
    std::vector<std::string>& lines() { return scope.journal.lines; }
    // Gives one label's steps without the label and the frame: "t.start@1" comes back as "start".
    std::vector<std::string> of(const std::string& who) { return scope.journal.of(who); }
};

TEST_F(LifecycleTest, FirstFrameRunsStartBeforeFixedStepAndUpdateThenRoutinesAndDelayedCalls) {
    w.dt = 0.02;  // one fixed step per frame
    auto& t = w.add<Timeline>(w.create("T"));
    t.label = "t";
    lines().clear();  // awake and onEnable ran under the default label
    w.step(2);
    EXPECT_EQ(lines(), (std::vector<std::string>{"t.start@1", "t.routine-begin@1",
                                                 "t.fixedUpdate@1", "t.update@1", "t.ping@1",
                                                 "t.lateUpdate@1", "t.fixedUpdate@2", "t.update@2",
                                                 "t.routine-resumed@2", "t.lateUpdate@2"}));
}

TEST_F(LifecycleTest, CreationRunsAwakeAndEnableAtOnceButStartOnlyInTheFrame) {
    auto& o = w.create("P");
    w.add<Probe>(o);
    EXPECT_EQ(of("probe"), (std::vector<std::string>{"awake", "onEnable"}));
    w.step();
    EXPECT_EQ(of("probe")[2], "start");
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivationAndStartsOnce) {
    auto& parent = w.create("Parent");
    parent.setActive(false);
    auto& child = w.create("Child", &parent);
    w.add<Probe>(child);
    w.step(2);
    EXPECT_TRUE(of("probe").empty());
    // Activation wakes the child within this call, as no frame is stepped before the check.
    parent.setActive(true);
    EXPECT_EQ(of("probe"), (std::vector<std::string>{"awake", "onEnable"}));
    w.step();
    // Off and on again between two frames adds one onDisable and a second onEnable, but neither
    // awake nor start repeats.
    parent.setActive(false);
    parent.setActive(true);
    w.step();
    const auto seen = of("probe");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "awake"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "start"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "onEnable"), 2);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "onDisable"), 1);
}

TEST_F(LifecycleTest, DeactivatingStopsUpdatesAndRoutinesButNotDelayedCalls) {
    w.dt = 0.02;
    auto& o = w.create("T");
    auto& t = w.add<Timeline>(o);
    t.label = "t";
    t.invoke("ping", 0.1);
    w.step();  // start: routine waits for the next frame
    o.setActive(false);
    // The first frame and these ten make 11 * 0.02 = 0.22 s, past the 0.1 s delay, so the call
    // falls due while the object is inactive.
    w.step(10);
    const auto seen = of("t");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "routine-resumed"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "update"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "ping"),
              2);  // the one from start and the 0.1 s one
    EXPECT_EQ(seen.back(), "ping");
}

TEST_F(LifecycleTest, StartPriorityOrdersStartsAcrossTypes) {
    // Added in the order 10, none, -10, so the expected order cannot come from creation: lower
    // numbers start first, and Quiet falls between.
    w.add<test::Prioritised<10>>(w.create("A"));
    w.add<test::Quiet>(w.create("B"));
    w.add<test::Prioritised<-10>>(w.create("C"));
    w.step();
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"prio-10.start@1", "quiet.start@1", "prio10.start@1"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    auto& victim = w.create("Victim");
    auto& v = w.add<Probe>(victim);
    v.label = "victim";
    auto& a = w.add<Actor>(w.create("Killer"));
    a.label = "killer";
    Ref<GameObject> ref(victim);
    a.onUpdate = [&](Actor&) { w.rt().destroy(victim); };
    w.step();
    EXPECT_FALSE(ref);
    const auto seen = of("victim");
    // Killed during the updates, the victim still finishes its frame.
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "update", "lateUpdate", "onDisable",
                                              "onDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    auto& o = w.create("Shell");
    Ref<GameObject> ref(o);
    w.rt().destroy(o, 0.5);
    w.advance(0.49);
    EXPECT_TRUE(ref);
    // 0.49 + 0.02 = 0.51 s, just past the 0.5 s delay.
    w.advance(0.02);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    auto& o = w.create("O");
    auto& p = w.add<Probe>(o);
    w.add<test::Quiet>(o);
    Ref<Probe> ref(p);
    w.rt().destroy(p);
    w.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.components().size(), 1u);
    EXPECT_NE(o.getComponent<test::Quiet>(), nullptr);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringUpdateJoinNextFrame) {
    auto& a = w.add<Actor>(w.create("Spawner"));
    a.label = "spawner";
    bool spawned = false;
    a.onUpdate = [&](Actor&) {
        if (spawned) return;
        spawned = true;
        w.add<Probe>(w.create("Late")).label = "late";
    };
    w.step();
    EXPECT_TRUE(of("late").empty());  // label set after its awake
    w.step();
    EXPECT_EQ(of("late"), (std::vector<std::string>{"start", "update", "lateUpdate"}));
}

TEST_F(LifecycleTest, ComponentCreatedInAFixedStepStartsBeforeTheNextStep) {
    w.dt = 0.04;  // two fixed steps per frame
    auto& a = w.add<Actor>(w.create("Spawner"));
    a.label = "spawner";
    bool spawned = false;
    a.onFixed = [&](Actor&) {
        if (spawned) return;
        spawned = true;
        w.add<Probe>(w.create("New")).label = "new";
    };
    w.step();
    // Created in the first fixed step, the probe starts before the second and takes part in that
    // one alone, hence a single fixedUpdate.
    EXPECT_EQ(of("new"),
              (std::vector<std::string>{"start", "fixedUpdate", "update", "lateUpdate"}));
}

TEST_F(LifecycleTest, ExceptionIsLoggedWithTypeAndPathAndTheGameGoesOn) {
    auto& bad = w.add<Probe>(w.create("Bad"));
    bad.throwInUpdate = true;
    auto& good = w.add<Probe>(w.create("Good"));
    w.step(3);
    EXPECT_EQ(good.calls, 3);
    // A throw does not cost the component its place in the updates: three frames give three calls
    // and three logged errors.
    EXPECT_EQ(bad.calls, 3);
    EXPECT_EQ(w.errorCount(), 3);
    EXPECT_TRUE(w.logged("Probe on Bad (update): boom"));
}

TEST_F(LifecycleTest, MissingReferenceIsCaughtLikeAnyException) {
    auto& a = w.add<Actor>(w.create("A"));
    a.onUpdate = [](Actor& self) { self.other->setActive(false); };
    w.step();
    EXPECT_TRUE(w.logged("missing reference"));
}

TEST_F(LifecycleTest, AFrameRunFromInsideAFrameIsRefusedAndTheOuterFrameGoesOn) {
    auto& a = w.add<Actor>(w.create("A"));
    a.onUpdate = [](Actor&) { runtime().frame(0.01); };
    auto& after = w.add<Probe>(w.create("After"));
    const auto frames = w.rt().time().frameCount();
    w.step(2);
    EXPECT_TRUE(w.logged("frame() called from inside a frame"));
    EXPECT_EQ(after.calls, 2);
    // Two steps add two frames; had the inner calls counted, the number would have grown by four.
    EXPECT_EQ(w.rt().time().frameCount(), frames + 2);
}

TEST_F(LifecycleTest, DisablingAComponentSkipsItsUpdatesAndReEnablingResumes) {
    auto& p = w.add<Probe>(w.create("P"));
    w.step();
    p.setEnabled(false);
    w.step(2);
    p.setEnabled(true);
    w.step();
    // Frames 1 and 4 are counted; the two in between are skipped.
    EXPECT_EQ(p.calls, 2);
    const auto seen = of("probe");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "onDisable"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "start"), 1);
}

TEST_F(LifecycleTest, ParentingUnderAnInactiveObjectDeactivates) {
    auto& off = w.create("Off");
    off.setActive(false);
    auto& o = w.create("O");
    w.add<Probe>(o);
    // The new parent's state applies within this call, without a frame: the probe is disabled at
    // once.
    o.transform().setParent(&off.transform());
    EXPECT_FALSE(o.activeInHierarchy());
    EXPECT_EQ(of("probe").back(), "onDisable");
}

}  // namespace

namespace {

/// Destroys its own object as soon as it wakes, as a duplicate singleton does.
class SelfRemover : public test::Probe {
  public:
    void awake() override {
        // Set before the first note, so that awake and the steps after it are filed under this
        // label.
        label = "remover";
        note("awake");
        // The destroy is asked for while the component is still being added: onEnable follows all
        // the same, and the object goes at the end of the first frame without a start.
        gameObject().runtime().destroy(gameObject());
    }
};

TEST(LifecycleDestroyTest, ObjectDestroyedBeforeItsFirstFrameNeverStarts) {
    test::JournalScope scope;
    test::World w;
    registerComponent<SelfRemover>(w.rt().registry(), "SelfRemover");
    auto& o = w.create("Copy");
    w.add<SelfRemover>(o);
    w.step();
    EXPECT_EQ(scope.journal.of("remover"),
              (std::vector<std::string>{"awake", "onEnable", "onDisable", "onDestroy"}));
}

}  // namespace
