// The program's command line and start-up failures, without a display: -h, --help and
// --version answer and end the run, an unknown option (Qt's own among them) is a usage
// error naming it, other words are ignored, and a platform that cannot open is named in one
// line with its real cause. Each case with its exit status, and the folder it ran in left
// empty.
#include "temp_dir.h"
#include "tool_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 1;

struct ProgramCase {
    const char *why;
    std::vector<std::string> environment; // NAME=value, on top of a session without a display
    std::vector<std::string> arguments;
    int status;
    std::string says; // all of standard output when the run succeeds, else part of its one line
    bool outputToFullDisk = false; // standard output goes to /dev/full
};

std::ostream &operator<<(std::ostream &out, const ProgramCase &c) {
    return out << c.why;
}

const std::string kUsageLine = "Usage: morsequiz [OPTIONS]\n";
const std::string kNoDisplay = "cannot open the display";

class ProgramCommandLineTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramCommandLineTest, AnswersWithoutADisplay) {
    const ProgramCase &c = GetParam();
    const TempDir dir;
    std::vector<std::string> command{"env",
                                     "-C",
                                     dir.path().string(),
                                     "-u",
                                     "DISPLAY",
                                     "-u",
                                     "WAYLAND_DISPLAY",
                                     "-u",
                                     "QT_QPA_PLATFORM",
                                     "-u",
                                     "QT_PLUGIN_PATH"};
    command.insert(command.end(), c.environment.begin(), c.environment.end());
    command.emplace_back(MORSEQUIZ_PATH);
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());

    const ToolRun run = runTool(command, c.outputToFullDisk ? "/dev/full" : "");

    EXPECT_EQ(run.exitCode, c.status) << run.standardError;
    if (c.status == 0) {
        EXPECT_EQ(run.standardError, "");
        EXPECT_TRUE(run.standardOutput.starts_with(c.says)) << run.standardOutput;
    } else {
        EXPECT_EQ(run.standardOutput, "");
        EXPECT_TRUE(run.standardError.starts_with("morsequiz: ")) << run.standardError;
        EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
            << run.standardError;
        EXPECT_NE(run.standardError.find(c.says), std::string::npos) << run.standardError;
    }
    EXPECT_TRUE(dir.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramCommandLineTest,
    testing::Values(
        ProgramCase{"--help", {}, {"--help"}, 0, kUsageLine},
        ProgramCase{"-h", {}, {"-h"}, 0, kUsageLine},
        ProgramCase{"--version", {}, {"--version"}, 0, "morsequiz " MORSEQUIZ_VERSION "\n"},
        ProgramCase{"help to a full disk", {}, {"--help"}, kFailed, "No space left", true},
        ProgramCase{"an unknown long option", {}, {"--bogus"}, kUsage, "'--bogus'"},
        ProgramCase{"an unknown short option", {}, {"-x"}, kUsage, "'-x'"},
        ProgramCase{"Qt's own option", {}, {"-platform", "offscreen"}, kUsage, "'-platform'"},
        ProgramCase{"a value where none belongs", {}, {"--version=2"}, kUsage, "'--version'"},
        ProgramCase{"no arguments", {}, {}, kFailed, kNoDisplay},
        ProgramCase{"other words", {}, {"q3xe.wav"}, kFailed, kNoDisplay},
        ProgramCase{"an option's name after --", {}, {"--", "--help"}, kFailed, kNoDisplay},
        ProgramCase{"no platform plugin of the name",
                    {"QT_QPA_PLATFORM=bogus"},
                    {},
                    kFailed,
                    "Could not find the Qt platform plugin \"bogus\""},
        ProgramCase{"a platform plugin that cannot load",
                    {"QT_PLUGIN_PATH=" BROKEN_PLUGIN_DIR, "QT_QPA_PLATFORM=morsequiz-broken"},
                    {},
                    kFailed,
                    "undefined symbol: morsequiz_test_missing_variable"}));

} // namespace
