// Runs of the game side by side, each in a process of its own: every result comes back in the
// order of the runs, a run that dies is reported as such, and the runs share no state.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/ForkedRuns.h"

namespace {

int gRunsHere = 0;  // class-wide state of the kind the game keeps

struct Seen {
    int index;
    app::RunResult result;
};

std::vector<Seen> runAll(int count, int jobs, const std::function<std::string(int)>& run) {
    std::vector<Seen> seen;
    app::runForked(count, jobs, run, [&](int i, const app::RunResult& r) {
        seen.push_back({i, r});
    });
    return seen;
}

TEST(ForkedRunsTest, ResultsComeInTheOrderOfTheRunsFromProcessesOfTheirOwn) {
    gRunsHere = 0;
    const pid_t parent = ::getpid();
    const auto seen = runAll(6, 3, [&](int i) {
        // The later runs end first.
        std::this_thread::sleep_for(std::chrono::milliseconds(10 * (6 - i)));
        ++gRunsHere;
        return std::to_string(i) + " " + std::to_string(gRunsHere) + " " +
               (::getpid() == parent ? "here" : "child");
    });
    ASSERT_EQ(seen.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(seen[std::size_t(i)].index, i);
        EXPECT_TRUE(seen[std::size_t(i)].result.ok);
        EXPECT_EQ(seen[std::size_t(i)].result.text, std::to_string(i) + " 1 child")
            << "each run starts from this process's state and changes none of it";
    }
    EXPECT_EQ(gRunsHere, 0);

    const auto inProcess = runAll(3, 1, [&](int i) {
        ++gRunsHere;
        return std::to_string(i) + " " + std::to_string(gRunsHere) +
               (::getpid() == parent ? " here" : " child");
    });
    ASSERT_EQ(inProcess.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(inProcess[std::size_t(i)].result.text,
                  std::to_string(i) + " " + std::to_string(i + 1) + " here");
}

TEST(ForkedRunsTest, ARunWhoseProcessDiesIsReportedAndTheOthersGoOn) {
    const auto seen = runAll(5, 2, [](int i) -> std::string {
        switch (i) {
            case 1:
                std::signal(SIGABRT, SIG_DFL);
                std::abort();
            case 2:
                ::_exit(5);
            case 3:
                throw std::runtime_error("no level");
            default:
                return std::string(100000, char('a' + i));  // more than a pipe holds at once
        }
    });
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].result.ok);
    EXPECT_EQ(seen[0].result.text, std::string(100000, 'a'));
    EXPECT_FALSE(seen[1].result.ok);
    EXPECT_NE(seen[1].result.text.find("signal 6"), std::string::npos) << seen[1].result.text;
    EXPECT_FALSE(seen[2].result.ok);
    EXPECT_EQ(seen[2].result.text, "its process ended with code 5");
    EXPECT_FALSE(seen[3].result.ok);
    EXPECT_EQ(seen[3].result.text, "its process ended with code 3");
    EXPECT_TRUE(seen[4].result.ok);
    EXPECT_EQ(seen[4].result.text, std::string(100000, 'e'));
}

}  // namespace

TEST(ForkedRunsTest, UsableCpusFollowTheAffinityMask) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(app::usableCpus(), CPU_COUNT(&all));
    if (CPU_COUNT(&all) < 2) GTEST_SKIP() << "one CPU: nothing to narrow";
    // A child narrowed to one CPU, as `taskset -c 0` would start it, plans one job.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &all)) {
                CPU_SET(c, &one);
                break;
            }
        if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(2);
        _exit(app::usableCpus() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
