#pragma once
#include <string>

namespace test {

/// What a command printed (standard output and error together) and how it exited.
struct CommandResult {
    int code;  // the exit status, or -1 when the command did not exit normally
    std::string out;
};

/// Runs `commandLine` through the shell and waits for it.
CommandResult runCommand(const std::string& commandLine);

}  // namespace test
