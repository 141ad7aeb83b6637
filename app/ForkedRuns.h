#pragma once
// Independent runs of the game (the bot's levels) side by side, each in a process of its own:
// the game keeps class-wide state, so two runs cannot share one process, and a run that crashes
// takes only itself down.
#include <functional>
#include <string>

namespace app {

/// What a run in a child process gave back: its text, or how the child ended without one.
struct RunResult {
    bool ok = false;
    std::string text;  // the run's answer when `ok`, else how its process ended
};

/// How many processes can run at once: the CPUs this process may run on (its affinity mask, as
/// `taskset` sets it), at least 1.
int usableCpus();

/// Runs `run(0)` … `run(count - 1)`, up to `jobs` at once, each in a process forked from this
/// one, and hands `done` every result in the order of the runs, each as soon as it and all
/// before it are in. With `jobs` 1 the runs take place in this process, one after another.
void runForked(int count, int jobs, const std::function<std::string(int)>& run,
               const std::function<void(int, const RunResult&)>& done);

}  // namespace app
