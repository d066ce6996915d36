/*
 * Runs a program through ChildProcess with empty input and its output directed to files, then
 * reads those files back once it has ended.
 */
#include "tool_run.h"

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

ToolRun runTool(const std::vector<std::string> &command, const std::filesystem::path &output) {
    // Must outlive the reads in the return statement, because its destructor deletes the captured
    // output.
    const TempDir logs;
    const std::filesystem::path standardOutput = output.empty() ? logs / "stdout" : output;
    ChildProcess tool(command, {"/dev/null", standardOutput, logs / "stderr"});
    const ChildExit exit = tool.wait();
    return {exit.code, exit.signal, output.empty() ? contentsOf(standardOutput) : std::string(),
            contentsOf(logs / "stderr")};
}
