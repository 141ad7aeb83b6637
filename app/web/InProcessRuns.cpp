#include "app/ForkedRuns.h"

// The browser build has no processes to fork: its runs take place in this one, one after
// another, as with one job on the desktop.
namespace app {

int usableCpus() {
    return 1;
}

void runForked(int count, int, const std::function<std::string(int)>& run,
               const std::function<void(int, const RunResult&)>& done) {
    for (int i = 0; i < count; ++i) done(i, {true, run(i)});
}

}  // namespace app
