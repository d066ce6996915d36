// morse-wav writes each recording whole or not at all, and the ten call signs as one set:
// whatever system call fails, and whenever the run is interrupted, the folder holds the older
// file (or set) as it was or the new one complete, never a half recording the quiz would play
// nor a set of mixed speeds, and no temporary file. strace makes the calls fail and sends the
// signal, each at a chosen call.
#include "quiz/sign_table.h"
#include "run_tool.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRefused = 1;

std::string contentsOf(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// strace with these options. LeakSanitizer cannot stop the threads of a traced program, so in
// a sanitizer build it is left to the runs without strace.
std::vector<std::string> strace(std::vector<std::string> options) {
    const char *sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string asan = std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0";
    options.insert(options.begin(), {"strace", "-qq", "-E", "ASAN_OPTIONS=" + asan});
    return options;
}

// strace, tampering with the calls in `syscalls` as `how` says (its -e inject= syntax).
std::vector<std::string> straceInjecting(const std::string &syscalls, const std::string &how) {
    return strace(
        {"-o", "/dev/null", "-e", "trace=" + syscalls, "-e", "inject=" + syscalls + ":" + how});
}

// A call that a clean run made on a file in its output folder: which call of its kind it was,
// counting those of the loader and the sanitizers too, and the file it was made on.
struct OutputCall {
    int number;
    std::filesystem::path file;
};

// The calls of `syscall` that a clean run with these arguments makes on files in its output
// folder, OUT standing for a path there.
std::vector<OutputCall> outputCalls(const std::string &syscall,
                                    std::vector<std::string> arguments) {
    const TempDir scratch;
    const std::filesystem::path folder = std::filesystem::canonical(scratch.path()) / "output";
    std::filesystem::create_directory(folder);
    std::replace(arguments.begin(), arguments.end(), std::string("OUT"), (folder / "out").string());
    const auto log = scratch / "strace.log";
    // -y follows each descriptor with the path of its file: "write(3</path>, ...".
    const ToolRun run =
        runMorseWav(arguments, strace({"-y", "-o", log.string(), "-e", "trace=" + syscall}));
    EXPECT_EQ(run.exitCode, 0) << run.standardError;

    std::vector<OutputCall> calls;
    std::istringstream lines(contentsOf(log));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(syscall + "(")) {
            continue;
        }
        ++number;
        const std::size_t open = line.find('<');
        const std::size_t close = line.find('>', open);
        if (open != std::string::npos && close != std::string::npos) {
            const std::string file = line.substr(open + 1, close - open - 1);
            if (file.starts_with(folder.string() + "/")) {
                calls.push_back({number, file});
            }
        }
    }
    return calls;
}

const char kOlder[] = "an older recording";

// Each write in turn finds the disk full, up to the last: the header rewritten on closing.
TEST(WholeFile, AFailedWriteAnywhereLeavesTheOlderFile) {
    const std::vector<OutputCall> writes = outputCalls("write", {"OUT", "q3xe"});
    ASSERT_GE(writes.size(), 2u) << "a header and the samples at least";
    for (const OutputCall &write : writes) {
        SCOPED_TRACE("write " + std::to_string(write.number) + " fails");
        const TempDir dir;
        const auto output = dir / "out.wav";
        std::ofstream(output) << kOlder;

        const ToolRun run = runMorseWav(
            {output.string(), "q3xe"},
            straceInjecting("write", "error=ENOSPC:when=" + std::to_string(write.number)));

        EXPECT_EQ(run.exitCode, kRefused);
        EXPECT_EQ(run.standardError,
                  "morse-wav: cannot write '" + output.string() + "': No space left on device\n");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.wav"});
        EXPECT_TRUE(contentsOf(output) == kOlder) << "the older file was replaced";
    }
}

struct CallFault {
    const char *why;
    const char *syscall; // as strace -e trace= names it
    bool ownCallOnly;    // else every call fails: the loader makes calls of this kind too
    const char *error;
    const char *message; // what strerror says of the error
};

std::ostream &operator<<(std::ostream &out, const CallFault &f) {
    return out << f.why;
}

class FailingCallTest : public testing::TestWithParam<CallFault> {};

TEST_P(FailingCallTest, LeavesTheOlderFileAndSaysWhy) {
    const TempDir dir;
    const auto output = dir / "out.wav";
    std::ofstream(output) << kOlder;
    std::string how = std::string("error=") + GetParam().error;
    if (GetParam().ownCallOnly) {
        const std::vector<OutputCall> calls = outputCalls(GetParam().syscall, {"OUT", "q3xe"});
        ASSERT_EQ(calls.size(), 1u);
        how += ":when=" + std::to_string(calls.front().number);
    }

    const ToolRun run =
        runMorseWav({output.string(), "q3xe"}, straceInjecting(GetParam().syscall, how));

    EXPECT_EQ(run.exitCode, kRefused);
    EXPECT_EQ(run.standardError,
              "morse-wav: cannot write '" + output.string() + "': " + GetParam().message + "\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"out.wav"});
    EXPECT_TRUE(contentsOf(output) == kOlder) << "the older file was replaced";
}

INSTANTIATE_TEST_SUITE_P(Calls, FailingCallTest,
                         testing::Values(CallFault{"the flush to the disk", "/^f(data)?sync$",
                                                   false, "EIO", "Input/output error"},
                                         CallFault{"closing the file", "close", true, "EIO",
                                                   "Input/output error"},
                                         CallFault{"making it readable to others", "/^f?chmod$",
                                                   false, "EPERM", "Operation not permitted"},
                                         CallFault{"the rename into place", "/^rename(at2?)?$",
                                                   false, "EACCES", "Permission denied"}));

// The ten call signs are one set: a run over an older set that fails, or is asked to end, at
// any write of any recording leaves the older set as it was and no temporary file, never a
// set of mixed speeds. The older set is made at another speed than the run's.
struct SetFault {
    const char *why;
    const char *how; // what strace does at the write, its -e inject= syntax
    int exitCode;
    int signal;
    const char *says; // the end of the error line
};

std::ostream &operator<<(std::ostream &out, const SetFault &f) {
    return out << f.why;
}

class OlderCallSignSet : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(runMorseWav({"--wpm", "25", "--call-signs", older_.path().string()}).exitCode, 0);
        for (const quiz::Sign &sign : quiz::kSigns) {
            names_.emplace_back(sign.soundFile);
        }
        std::sort(names_.begin(), names_.end());
    }

    // A folder holding a copy of the older set.
    void copyOlderSetTo(const TempDir &dir) const {
        for (const std::string &name : names_) {
            std::filesystem::copy_file(older_ / name, dir / name);
        }
    }

    void expectOlderSetIn(const TempDir &dir) const {
        ASSERT_EQ(dir.entries(), names_);
        for (const std::string &name : names_) {
            EXPECT_TRUE(contentsOf(dir / name) == contentsOf(older_ / name))
                << name << " was replaced";
        }
    }

    TempDir older_;
    std::vector<std::string> names_;
};

class CallSignSetTest : public OlderCallSignSet, public testing::WithParamInterface<SetFault> {};

TEST_P(CallSignSetTest, AtAnyWriteLeavesTheOlderSet) {
    const std::vector<OutputCall> writes = outputCalls("write", {"--call-signs", "OUT"});
    ASSERT_GE(writes.size(), 2 * quiz::kSigns.size()) << "a header and the samples at least";
    for (const OutputCall &write : writes) {
        SCOPED_TRACE(std::string(GetParam().why) + " at write " + std::to_string(write.number) +
                     ", to " + write.file.filename().string());
        const TempDir dir;
        copyOlderSetTo(dir);

        const ToolRun run =
            runMorseWav({"--call-signs", dir.path().string()},
                        straceInjecting("write", std::string(GetParam().how) +
                                                     ":when=" + std::to_string(write.number)));

        EXPECT_EQ(run.exitCode, GetParam().exitCode);
        EXPECT_EQ(run.signal, GetParam().signal);
        EXPECT_TRUE(run.standardError.ends_with(GetParam().says)) << run.standardError;
        expectOlderSetIn(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, CallSignSetTest,
                         testing::Values(SetFault{"a full disk", "error=ENOSPC", kRefused, 0,
                                                  ": No space left on device\n"},
                                         SetFault{"SIGTERM", "signal=SIGTERM", -1, SIGTERM, ""}));

// A file-size limit below some of the recordings: the write that passes it fails (the
// limit's signal would end the run and leave the temporary file) and the run says so.
TEST_F(OlderCallSignSet, AFileSizeLimitLeavesTheOlderSet) {
    const TempDir dir;
    copyOlderSetTo(dir);
    // q3xe, written first, fits; q3xu, written next, does not.
    const ToolRun run =
        runMorseWav({"--call-signs", dir.path().string()}, {"prlimit", "--fsize=150000"});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, kRefused);
    EXPECT_TRUE(run.standardError.ends_with(": File too large\n")) << run.standardError;
    expectOlderSetIn(dir);
}

} // namespace
