#pragma once

#include <filesystem>
#include <string>
#include <vector>

// How a command-line program ended and what it printed.
struct ToolRun {
    int exitCode = -1; // -1 when the program did not exit normally
    int signal = 0;    // the signal that ended it, if one did
    std::string standardOutput;
    std::string standardError;
};

// Runs the command (its first word looked up in PATH, no shell) to its end, with no input.
// Standard output goes to `output` when one is given (then standardOutput stays empty), else
// it is read back like standard error.
ToolRun runTool(const std::vector<std::string> &command, const std::filesystem::path &output = {});
