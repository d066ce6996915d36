#include "run_tool.h"

#include "child_process.h"
#include "temp_dir.h"

#include <fstream>
#include <sstream>

namespace {

std::string contentsOf(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

ToolRun runMorseWav(const std::vector<std::string> &arguments,
                    const std::vector<std::string> &under) {
    const TempDir logs;
    std::vector<std::string> words = under;
    words.emplace_back(MORSE_WAV_PATH);
    words.insert(words.end(), arguments.begin(), arguments.end());
    ChildProcess tool(words, {"/dev/null", logs / "stdout", logs / "stderr"});
    const ChildExit exit = tool.wait();
    return {exit.code, exit.signal, contentsOf(logs / "stdout"), contentsOf(logs / "stderr")};
}
