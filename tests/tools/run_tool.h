#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1; // -1 when the program did not exit normally
    int signal = 0;    // the signal that ended it, if one did
    std::string standardOutput;
    std::string standardError;
};

// Runs the morse-wav this build made, with the arguments as given (no shell). With a command
// in `under` (looked up in PATH), runs that with morse-wav and its arguments appended: strace
// to make its system calls fail.
ToolRun runMorseWav(const std::vector<std::string> &arguments,
                    const std::vector<std::string> &under = {});
