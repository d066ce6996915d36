// morse-wav's command line works as a GNU tool's: options anywhere before "--", an unknown one
// a usage error naming it, -h, --help and --version answered on standard output, and a failed
// write of that answer an error. Each case with its exit status, what it says and the files it
// leaves in its folder.
#include "run_tool.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 1;

// The longest file name ext4 and tmpfs allow, and one past it.
const std::string kLongestName = std::string(251, 'n') + ".wav";
const std::string kTooLongName = "n" + kLongestName;

struct CommandCase {
    const char *why;
    std::vector<std::string> arguments; // out.wav and the long names stand for files in a folder
    int status;
    const char *says; // part of standard output when the run succeeds, else of its error line
    std::vector<std::string> files; // what the folder holds afterwards
    bool outputToFullDisk = false;  // standard output goes to /dev/full
};

std::ostream &operator<<(std::ostream &out, const CommandCase &c) {
    return out << c.why;
}

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, ExitsAndLeavesFilesAsAGnuToolDoes) {
    const CommandCase &c = GetParam();
    const TempDir dir;
    std::vector<std::string> arguments = c.arguments;
    for (std::string &argument : arguments) {
        if (argument == "out.wav" || argument == kLongestName || argument == kTooLongName) {
            argument = (dir / argument).string();
        }
    }

    const ToolRun run = runMorseWav(arguments, {}, c.outputToFullDisk ? "/dev/full" : "");

    EXPECT_EQ(run.exitCode, c.status) << run.standardError;
    if (c.status == 0) {
        EXPECT_EQ(run.standardError, "");
        EXPECT_NE(run.standardOutput.find(c.says), std::string::npos) << run.standardOutput;
    } else {
        EXPECT_TRUE(run.standardError.starts_with("morse-wav: ")) << run.standardError;
        EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
            << run.standardError;
        EXPECT_NE(run.standardError.find(c.says), std::string::npos) << run.standardError;
    }
    EXPECT_EQ(dir.entries(), c.files);
}

const std::vector<std::string> kNone;
const std::vector<std::string> kOut{"out.wav"};

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    testing::Values(
        CommandCase{"plain", {"out.wav", "cq", "de", "q3xe"}, 0, "", kOut},
        CommandCase{"options after the text", {"out.wav", "e", "--wpm", "25"}, 0, "", kOut},
        CommandCase{"an option joined to its value", {"--wpm=25", "out.wav", "e"}, 0, "", kOut},
        CommandCase{"text with a dash after --", {"--", "out.wav", "-e"}, 0, "", kOut},
        CommandCase{"a one-dash option we lack", {"-o", "out.wav", "cq"}, kUsage, "'-o'", kNone},
        CommandCase{"a dash in the text without --", {"out.wav", "-e"}, kUsage, "'-e'", kNone},
        CommandCase{"a two-dash option we lack",
                    {"--speed", "20", "out.wav", "e"},
                    kUsage,
                    "'--speed'",
                    kNone},
        CommandCase{
            "an option without its value", {"out.wav", "e", "--wpm"}, kUsage, "'--wpm'", kNone},
        CommandCase{"a value where none belongs", {"--help=all"}, kUsage, "'--help'", kNone},
        CommandCase{"-h", {"-h"}, 0, "Usage: morse-wav", kNone},
        CommandCase{"--help before work", {"--help", "out.wav", "e"}, 0, "--call-signs", kNone},
        CommandCase{"--version", {"--version"}, 0, "morse-wav (morsequiz) ", kNone},
        CommandCase{"help to a full disk", {"--help"}, kFailed, "No space left", kNone, true},
        CommandCase{"version to a full disk", {"--version"}, kFailed, "No space left", kNone, true},
        CommandCase{"the longest name", {kLongestName, "e"}, 0, "", {kLongestName}},
        CommandCase{"a name past the longest", {kTooLongName, "e"}, kFailed, "too long", kNone}));

} // namespace
