// morse-wav refuses bad input with one clear line and leaves no file behind.
#include "run_tool.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// One row of the table below: a command line and the failure expected from it.
struct BadRun {
    const char *why;
    std::vector<std::string> arguments; // OUT, BLOCKED, FOLDER and DIR stand for paths
    const char *mentions;               // part of the message
    int status;                         // kUsage: the command line; kRefused: settings or output
};

// A command line that cannot be read exits with 2; settings that cannot be rendered and
// output that cannot be written exit with 1.
constexpr int kUsage = 2;
constexpr int kRefused = 1;

// GoogleTest prints a parameter with this operator, so a failing case shows its reason. It has to
// stay in the namespace of BadRun to be found.
std::ostream &operator<<(std::ostream &out, const BadRun &r) {
    return out << r.why;
}

class BadInputTest : public testing::TestWithParam<BadRun> {};

// Each row runs in a fresh folder, so what is left there afterwards comes from this run or from
// the setup here.
TEST_P(BadInputTest, FailsWithOneLineAndNoFile) {
    const TempDir dir;
    // A plain file where a folder is expected makes paths below it unwritable, even for root.
    std::ofstream(dir.path() / "blocker") << "not a folder";
    // An existing folder as the output path, for the case where the output is itself a folder.
    std::filesystem::create_directory(dir.path() / "folder");
    const std::map<std::string, std::filesystem::path> places{
        {"OUT", dir.path() / "out.wav"},
        {"BLOCKED", dir.path() / "blocker" / "out.wav"},
        {"FOLDER", dir.path() / "folder"},
        {"DIR", dir.path() / "signs"},
    };
    // A copy, since GetParam returns a const reference and the placeholders are replaced in place.
    std::vector<std::string> arguments = GetParam().arguments;
    for (std::string &argument : arguments) {
        // Only an argument that equals a placeholder as a whole is replaced; "OUT" inside a longer
        // word stays as it is.
        if (const auto place = places.find(argument); place != places.end()) {
            argument = place->second.string();
        }
    }

    const ToolRun run = runMorseWav(arguments);

    EXPECT_EQ(run.exitCode, GetParam().status);
    EXPECT_TRUE(run.standardError.starts_with("morse-wav: ")) << run.standardError;
    // Exactly one newline means the message is a single finished line, with no usage text after
    // it.
    EXPECT_EQ(std::count(run.standardError.begin(), run.standardError.end(), '\n'), 1)
        << run.standardError;
    EXPECT_NE(run.standardError.find(GetParam().mentions), std::string::npos) << run.standardError;
    // Just the two entries made above may remain, in sorted order. This also catches a leftover
    // under another name, or a "signs" folder created before the settings were checked.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"blocker", "folder"}));
}

// Several rows sit on or just past a limit: 4000 Hz is exactly half of 8000, and at 60 words per
// minute a dot lasts 1.2 / 60 s = 20 ms, less than the rise of 25. For the long recording, a zero
// is five dashes, 19 dots with its inner gaps and 22 with the letter gap; at 5 words per minute a
// dot is 0.24 s, so 200 zeros take about 1056 s, well over 600.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    testing::Values(
        BadRun{"unknown character", {"OUT", "q3#e"}, "'#'", kRefused},
        BadRun{"non-ASCII byte", {"OUT", "q3\xc3\xa9"}, "0xc3", kRefused},
        BadRun{"speed below 5", {"--wpm", "4", "OUT", "abc"}, "between 5 and 60", kRefused},
        BadRun{"speed above 60", {"--wpm=61", "OUT", "abc"}, "between 5 and 60", kRefused},
        BadRun{"speed not a number", {"--wpm", "fast", "OUT", "abc"}, "'fast'", kUsage},
        BadRun{"Farnsworth above the speed",
               {"--farnsworth", "25", "OUT", "abc"},
               "Farnsworth",
               kRefused},
        BadRun{"tone above Nyquist",
               {"--tone", "12000", "OUT", "abc"},
               "half the sample rate",
               kRefused},
        BadRun{"tone at Nyquist",
               {"--rate", "8000", "--tone", "4000", "OUT", "e"},
               "half the sample rate",
               kRefused},
        BadRun{"rise longer than a dot",
               {"--wpm", "60", "--rise", "25", "OUT", "e"},
               "rise",
               kRefused},
        BadRun{"clipping volume", {"--volume", "3", "OUT", "e"}, "volume", kRefused},
        BadRun{"tone not finite", {"--tone", "inf", "OUT", "e"}, "'inf'", kUsage},
        BadRun{"lead too long", {"--lead", "20000", "OUT", "e"}, "lead", kRefused},
        BadRun{
            "recording too long", {"--wpm", "5", "OUT", std::string(200, '0')}, "600 s", kRefused},
        BadRun{"unwritable path", {"BLOCKED", "abc"}, "cannot write", kRefused},
        BadRun{"output is a folder", {"FOLDER", "abc"}, "cannot write", kRefused},
        BadRun{"only white space", {"OUT", " \t"}, "empty", kRefused},
        BadRun{"no text", {"OUT"}, "need an output file", kUsage},
        BadRun{"option without value", {"OUT", "abc", "--tone"}, "'--tone' needs a value", kUsage},
        BadRun{"unknown option", {"--speed", "20", "OUT", "abc"}, "--speed", kUsage},
        BadRun{"call signs at a bad speed", {"--wpm", "70", "--call-signs", "DIR"}, "60", kRefused},
        BadRun{"call signs below a file", {"--call-signs", "BLOCKED"}, "cannot create", kRefused}));

TEST(MorseWav, WritesTheFileAndNothingElse) {
    const TempDir dir;
    const auto output = dir.path() / "out.wav";
    // The output already exists, so the run has to replace it. The temporary stream closes at the
    // end of this statement, before the tool starts.
    std::ofstream(output) << "an older file";
    const ToolRun run = runMorseWav({output.string(), "q3xe"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.wav"});
    // A plain PCM WAV header takes 44 bytes, so a larger file holds more than that. The older text
    // has only 13 bytes and could not pass.
    EXPECT_GT(std::filesystem::file_size(output), 44u);
}

TEST(MorseWav, HelpDescribesTheOptions) {
    const ToolRun run = runMorseWav({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char *option : {"--wpm", "--farnsworth", "--tone", "--rate", "--rise", "--lead",
                               "--tail", "--volume", "--call-signs"}) {
        // EXPECT rather than ASSERT lets the loop go on, so one run names every option absent from
        // the help.
        EXPECT_NE(run.standardOutput.find(option), std::string::npos) << option;
    }
}

} // namespace
