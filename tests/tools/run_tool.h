#pragma once

#include "tool_run.h"

#include <filesystem>
#include <string>
#include <vector>

// Runs the morse-wav this build made, with the arguments as given (no shell). With a command
// in `under` (looked up in PATH), runs that with morse-wav and its arguments appended: strace
// to make its system calls fail, prlimit to limit it. `output` as runTool takes it.
ToolRun runMorseWav(const std::vector<std::string> &arguments,
                    const std::vector<std::string> &under = {},
                    const std::filesystem::path &output = {});
