#pragma once

#include <string>
#include <vector>

struct ToolRun {
    int exitCode = -1; // -1 when the program did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// Runs the morse-wav this build made, with the arguments as given (no shell).
ToolRun runMorseWav(const std::vector<std::string> &arguments);
