/*
 * Runs a shell command, collects its output and turns its wait status into an exit code.
 */
#include "tests/support/Command.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace test {

CommandResult runCommand(const std::string& commandLine) {
    FILE* p = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (!p) return {-1, "cannot run " + commandLine};
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // Called after reading to the end, so the command isn't cut off while still writing.
    const int status = ::pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace test
