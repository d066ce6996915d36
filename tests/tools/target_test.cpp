// What stands at morse-wav's output name: a regular file is replaced and keeps its mode, while
// anything else (a FIFO, a device node, a link to one) is refused and left as it was, as root
// too, who could otherwise turn a device into a file.
#include "run_tool.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace {

// The null device's number, for a node of our own in the test's folder.
const dev_t kNullDevice = makedev(1, 3);

struct Target {
    const char *why;
    // Makes what stands at the name; false when this user may not make it.
    std::function<bool(const std::filesystem::path &)> make;
    bool replaced;
    mode_t modeAfter; // the file type and permissions at the name afterwards
};

std::ostream &operator<<(std::ostream &out, const Target &t) {
    return out << t.why;
}

bool regularFile(const std::filesystem::path &name, mode_t mode) {
    std::ofstream(name) << "an older file";
    return ::chmod(name.c_str(), mode) == 0;
}

bool nullDevice(const std::filesystem::path &name) {
    return ::mknod(name.c_str(), S_IFCHR, kNullDevice) == 0 && ::chmod(name.c_str(), 0666) == 0;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class TargetTest : public testing::TestWithParam<Target> {};

TEST_P(TargetTest, ReplacesOnlyARegularFile) {
    const TempDir dir;
    const auto output = dir / "out.wav";
    if (!GetParam().make(output)) {
        GTEST_SKIP() << "this user cannot make " << GetParam().why;
    }
    struct stat before {}; // stays zero when nothing stands there
    ::lstat(output.c_str(), &before);

    const ToolRun run = runMorseWav({output.string(), "e"});

    struct stat after {};
    ASSERT_EQ(::lstat(output.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, GetParam().modeAfter);
    if (GetParam().replaced) {
        EXPECT_EQ(run.exitCode, 0) << run.standardError;
        EXPECT_GT(after.st_size, 44);
    } else {
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.standardError,
                  "morse-wav: cannot write '" + output.string() + "': not a regular file\n");
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    }
    EXPECT_EQ(dir.entries().size(), S_ISLNK(after.st_mode) ? 2u : 1u) << "a temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TargetTest,
    testing::Values(
        Target{"nothing", [](const std::filesystem::path &) { return true; }, true,
               S_IFREG | (0666 & ~currentUmask())},
        Target{"a private file", [](const auto &name) { return regularFile(name, 0600); }, true,
               S_IFREG | 0600},
        Target{"a group-writable file", [](const auto &name) { return regularFile(name, 0664); },
               true, S_IFREG | 0664},
        Target{"a FIFO",
               [](const auto &name) {
                   return ::mkfifo(name.c_str(), 0) == 0 && ::chmod(name.c_str(), 0644) == 0;
               },
               false, S_IFIFO | 0644},
        Target{"a device node", nullDevice, false, S_IFCHR | 0666},
        Target{"a link to a device node",
               [](const std::filesystem::path &name) {
                   return nullDevice(name.parent_path() / "null") &&
                          ::symlink("null", name.c_str()) == 0;
               },
               false, S_IFLNK | 0777}));

} // namespace
