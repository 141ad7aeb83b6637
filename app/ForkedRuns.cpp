/*
 * Hands independent jobs to forked children and gathers each answer over a pipe. The parent keeps
 * up to the allowed number of children alive, polls their pipes, appends what arrives to each
 * child's text and, at end of file, waits for the process to learn whether the text counts.
 * Finished results wait in slots by run index until the runs before them are in. The parent does
 * all this on one thread, so `done` is called in the parent and needs no lock.
 */
#include "app/ForkedRuns.h"

#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <thread>
#include <vector>

namespace app {

namespace {

struct Child {
    pid_t pid = -1;
    int fd = -1;  // the read end of the pipe the child answers through
    int index = 0;
    std::string text;
};

// A pipe may take only part of a long answer, so this goes on from `at` until all is written; an
// error other than an interrupted call drops the rest.
void writeAll(int fd, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += std::size_t(n);
    }
}

// Leaves through `_exit` on both paths, so the child does not return into the parent's loop. An
// exception becomes code 3, which `reap` turns into a failed result.
[[noreturn]] void beChild(int index, int fd, const std::function<std::string(int)>& run) {
    std::string answer;
    try {
        answer = run(index);
    } catch (const std::exception& e) {
        std::cerr << "run " << index << ": " << e.what() << '\n';
        ::_exit(3);
    }
    writeAll(fd, answer);
    ::close(fd);
    // No exit handlers: they belong to the parent, which still runs them.
    ::_exit(0);
}

std::string howItEnded(int status) {
    if (WIFSIGNALED(status))
        return std::string("its process ended on signal ") + std::to_string(WTERMSIG(status)) +
               " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status))
        return "its process ended with code " + std::to_string(WEXITSTATUS(status));
    return "its process ended";
}

// Called once the pipe has ended or failed. Text counts only with exit code 0: a child that sent
// half an answer and then crashed yields the signal's description, not the half.
RunResult reap(Child& c) {
    ::close(c.fd);
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {true, std::move(c.text)};
    return {false, howItEnded(status)};
}

}  // namespace

int usableCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The fallback also needs the lower bound, since `hardware_concurrency` may return 0.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void runForked(int count, int jobs, const std::function<std::string(int)>& run,
               const std::function<void(int, const RunResult&)>& done) {
    if (jobs <= 1) {
        // Without a fork nothing catches here: an exception from `run` reaches the caller.
        for (int i = 0; i < count; ++i) done(i, {true, run(i)});
        return;
    }
    std::vector<std::optional<RunResult>> results;
    results.resize(std::size_t(count));
    std::vector<Child> running;
    int next = 0;
    int handed = 0;
    // If runs 0 and 2 are in and 1 is not, this hands on 0 and stops; once 1 arrives it hands on 1
    // and 2.
    const auto handOn = [&] {
        while (handed < count && results[std::size_t(handed)]) {
            done(handed, *results[std::size_t(handed)]);
            ++handed;
        }
    };
    while (handed < count) {
        while (int(running.size()) < jobs && next < count) {
            const int index = next++;
            int fds[2];
            if (::pipe(fds) != 0) {
                results[std::size_t(index)] = {false, std::string("no pipe: ") + strerror(errno)};
                continue;
            }
            // What this process has buffered would otherwise be written by the child too.
            std::cout.flush();
            std::fflush(nullptr);
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                // The child inherits the read ends of its siblings' pipes. Their write ends it
                // does not get, because the parent closes its copy after each fork; a leftover
                // copy would hold back the end of file that marks a finished run.
                for (const Child& c : running) ::close(c.fd);
                beChild(index, fds[1], run);
            }
            ::close(fds[1]);
            if (pid < 0) {
                ::close(fds[0]);
                results[std::size_t(index)] = {false,
                                               std::string("no process: ") + strerror(errno)};
                continue;
            }
            running.push_back({pid, fds[0], index, {}});
        }
        handOn();
        // With no pipes to watch, `poll` without a timeout would block forever.
        if (running.empty()) continue;
        std::vector<pollfd> polls;
        for (const Child& c : running) polls.push_back({c.fd, POLLIN, 0});
        if (::poll(polls.data(), polls.size(), -1) < 0 && errno != EINTR) {
            for (Child& c : running) ::kill(c.pid, SIGKILL);
        }
        // Goes backwards so that erasing entry i leaves the lower entries lined up with `polls`.
        for (std::size_t i = running.size(); i-- > 0;) {
            if (!(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& c = running[i];
            char buffer[4096];
            // A hang-up can come with bytes still in the pipe, so reading goes on in later rounds
            // until it returns 0.
            const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                c.text.append(buffer, std::size_t(n));
                continue;
            }
            results[std::size_t(c.index)] = reap(c);
            running.erase(running.begin() + std::ptrdiff_t(i));
        }
        handOn();
    }
}

}  // namespace app
