/*
 * Starts the morse-wav binary through runTool, with any command in `under` placed before it as its
 * wrapper.
 */
#include "run_tool.h"

ToolRun runMorseWav(const std::vector<std::string> &arguments,
                    const std::vector<std::string> &under, const std::filesystem::path &output) {
    std::vector<std::string> command = under;
    command.emplace_back(MORSE_WAV_PATH);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return runTool(command, output);
}
