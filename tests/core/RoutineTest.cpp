/*
 * Drives coroutine routines and invokes by name on a component inside a small test world. A test
 * starts one of Runner's coroutine bodies, moves the world on by frames with step or by seconds
 * with advance, and then reads what the body left in seen, ticks or pings. The fixture registers
 * Runner before adding it and steps once, so each test begins with a component that has already
 * been through a frame.
 */
#include <gtest/gtest.h>

#include "tests/core/Probe.h"
#include "tests/support/World.h"

using namespace engine;

namespace {

/// Runs whatever routine body a test gives it.
class Runner : public Component {
  public:
    std::vector<std::string> seen;
    int pings = 0;
    static void describe(Schema<Runner>& s) { s.method("ping", &Runner::ping); }
    void ping() { ++pings; }

    Routine waitThenMark(double seconds, bool realtime) {
        seen.push_back("begin");
        if (realtime)
            co_await waitRealtime(seconds);
        else
            co_await wait(seconds);
        // The frame number lets a test check the exact frame of the resumption, not only that it
        // came.
        seen.push_back("end@" + std::to_string(engine::time().frameCount()));
    }
    Routine stopsItself() {
        seen.push_back("begin");
        co_await nextFrame();
        // The call does not unwind the body that makes it: the next line still runs, and the
        // routine ends at the following co_await.
        stopAllRoutines();
        seen.push_back("after-stop");
        co_await nextFrame();
        seen.push_back("never");
    }
    Routine throws() {
        co_await nextFrame();
        throw std::runtime_error("routine failed");
    }
    Routine spawnsAnother() {
        co_await nextFrame();
        startRoutine(waitThenMark(0, false));
        seen.push_back("spawned");
    }
    int* ticks = nullptr;  // outlives the component
    Routine loop() {
        for (;;) {
            co_await nextFrame();
            seen.push_back("tick");
            if (ticks) ++*ticks;
        }
    }
};

struct RoutineTest : ::testing::Test {
    test::World w;
    Runner* r = nullptr;
    RoutineTest() {
        registerComponent<Runner>(w.rt().registry(), "Runner");
        r = &w.add<Runner>(w.create("R"));
        w.step();
    }
    int frameOf(const std::string& prefix) {
        for (auto& s : r->seen)
            if (s.rfind(prefix, 0) == 0) return std::stoi(s.substr(prefix.size()));
        return -1;
    }
};

TEST_F(RoutineTest, GameTimeWaitFollowsTheTimeScaleAndRealTimeWaitDoesNot) {
    struct Case {
        float scale;
        bool realtime;
        double seconds;
        int expectedFrames;  // at 120 frames a second
    };
    // Game time needs seconds * 120 / scale frames: 0.7 s at scale 0.4 is 1.75 real seconds, so
    // 210 frames. Real time leaves the scale out: 0.3 s is 36 frames even at scale 0.
    const Case cases[] = {{1.f, false, 2.0, 240},
                          {0.4f, false, 0.7, 210},
                          {0.f, true, 0.3, 36},
                          {0.4f, true, 1.0, 120}};
    for (const Case& c : cases) {
        test::World w2;
        registerComponent<Runner>(w2.rt().registry(), "Runner");
        auto& run = w2.add<Runner>(w2.create("R"));
        w2.rt().time().setTimeScale(c.scale);
        const auto begin = w2.rt().time().frameCount();
        run.startRoutine(run.waitThenMark(c.seconds, c.realtime));
        // The five spare frames let a slightly late resumption still be recorded, so the frame
        // comparison below can show how late it was.
        w2.step(c.expectedFrames + 5);
        ASSERT_EQ(run.seen.size(), 2u) << "scale " << c.scale;
        EXPECT_EQ(run.seen[1], "end@" + std::to_string(begin + c.expectedFrames))
            << "scale " << c.scale;
    }
}

TEST_F(RoutineTest, GameTimeStandsStillAtScaleZero) {
    w.rt().time().setTimeScale(0.f);
    r->startRoutine(r->waitThenMark(0.1, false));
    w.advance(5);
    EXPECT_EQ(r->seen, (std::vector<std::string>{"begin"}));
    w.rt().time().setTimeScale(1.f);
    w.advance(0.2);
    EXPECT_EQ(r->seen.size(), 2u);
}

TEST_F(RoutineTest, WaitZeroResumesInTheNextFrame) {
    const auto now = w.rt().time().frameCount();
    r->startRoutine(r->waitThenMark(0, false));
    w.step();
    EXPECT_EQ(r->seen.back(), "end@" + std::to_string(now + 1));
}

TEST_F(RoutineTest, StoppedFromInsideFinishesItsStepAndNeverResumes) {
    r->startRoutine(r->stopsItself());
    w.step(5);
    EXPECT_EQ(r->seen, (std::vector<std::string>{"begin", "after-stop"}));
}

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutine) {
    r->startRoutine(r->throws());
    r->startRoutine(r->loop());
    w.step(3);
    EXPECT_TRUE(w.logged("Runner on R (routine): routine failed"));
    // The throwing routine fails in the first of the three frames, and the loop still ticks in
    // each of them.
    EXPECT_EQ(std::count(r->seen.begin(), r->seen.end(), "tick"), 3);
}

TEST_F(RoutineTest, RoutineStartedByARoutineRunsToItsFirstWaitAtOnce) {
    r->startRoutine(r->spawnsAnother());
    w.step();
    // "begin" stands before "spawned" because startRoutine runs the new body up to its first wait
    // before it returns. Even a wait of zero suspends, so the end mark needs another frame.
    EXPECT_EQ(r->seen, (std::vector<std::string>{"begin", "spawned"}));
    w.step();
    EXPECT_EQ(r->seen.size(), 3u);
}

TEST_F(RoutineTest, DestroyingTheOwnerDropsItsRoutines) {
    int ticks = 0;
    // seen goes away with the Runner, so the count that is read afterwards has to live in the
    // test.
    r->ticks = &ticks;
    r->startRoutine(r->loop());
    w.step(2);
    const Ref<Runner> handle(r);  // taken while the owner lives; it must read empty afterwards
    w.rt().destroy(*r);
    w.step();
    // Taken after the step because the destroy only takes effect at the end of that frame, and a
    // tick before then is legitimate.
    const int atRemoval = ticks;
    w.step(3);  // would crash or keep ticking if the frame outlived its owner
    EXPECT_FALSE(handle);
    EXPECT_EQ(ticks, atRemoval);
}

TEST_F(RoutineTest, InvokeCallsByNameAfterGameTimeAndCancelStopsIt) {
    r->invoke("ping", 0.5);
    r->invoke("ping", 1.0);
    EXPECT_TRUE(r->isInvoking("ping"));
    // 0.6 s lies between the two due times, so one call has run and the other is still pending for
    // cancelInvoke to remove.
    w.advance(0.6);
    EXPECT_EQ(r->pings, 1);
    r->cancelInvoke("ping");
    w.advance(1.0);
    EXPECT_EQ(r->pings, 1);
    EXPECT_FALSE(r->isInvoking("ping"));
}

TEST_F(RoutineTest, InvokeRepeatingAndUnknownMethod) {
    // Calls fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s. Stopping at 0.55 keeps half an interval away
    // from the sixth, so rounding cannot change the count.
    r->invokeRepeating("ping", 0.1, 0.1);
    w.advance(0.55);
    EXPECT_EQ(r->pings, 5);
    // No frame passes before the log is read, so an unknown name is reported by the invoke call
    // itself and not when the delay ends.
    r->invoke("nope", 0.1);
    EXPECT_TRUE(w.logged("Runner has no method \"nope\""));
}

}  // namespace
