/*
 * Checks how a sound name is turned into a path: the search takes the first folder holding a
 * regular file of that name, refuses names that are not bare, and follows a fixed standard order.
 * The tests build real folders under a TempDir and compare the path found. The last one also
 * changes the process's working directory for a moment and puts it back.
 */
#include "sound/sound_locator.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Three folders searched in order; each case says which hold the name and how.
enum Entry { None, File, Folder };

struct LookupCase {
    const char *name;
    std::array<Entry, 3> entries;
    int expected; // index of the folder that wins, -1 for none
    friend void PrintTo(const LookupCase &c, std::ostream *out) { *out << c.name; }
};

class SoundLocatorOrder : public testing::TestWithParam<LookupCase> {};

TEST_P(SoundLocatorOrder, FirstRegularFileWins) {
    const LookupCase &c = GetParam();
    TempDir root;
    std::vector<std::filesystem::path> dirs;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        dirs.push_back(root / std::to_string(i));
        std::filesystem::create_directory(dirs.back());
        // An entry of None leaves the folder existing but empty. With {Folder, None, File}, folder
        // 0 holds a directory called q3xe.wav and folder 1 nothing, so index 2 must win.
        if (c.entries[i] == File)
            std::ofstream(dirs.back() / "q3xe.wav") << "x";
        if (c.entries[i] == Folder)
            std::filesystem::create_directory(dirs.back() / "q3xe.wav");
    }
    const auto found = sound::SoundLocator(dirs).locate("q3xe.wav");
    // A negative index is ruled out before the cast to size_t below. The message dereferences
    // found only if the expectation fails, which is when it holds a path.
    if (c.expected < 0)
        EXPECT_FALSE(found) << *found;
    else
        EXPECT_EQ(found, dirs[static_cast<std::size_t>(c.expected)] / "q3xe.wav");
}

INSTANTIATE_TEST_SUITE_P(Dirs, SoundLocatorOrder,
                         testing::Values(LookupCase{"everywhere", {File, File, File}, 0},
                                         LookupCase{"second_and_third", {None, File, File}, 1},
                                         LookupCase{"last_only", {None, None, File}, 2},
                                         LookupCase{"nowhere", {None, None, None}, -1},
                                         LookupCase{"folder_passed_over", {Folder, None, File}, 2},
                                         LookupCase{"only_folders", {Folder, Folder, None}, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(SoundLocator, RefusesNamesThatAreNotBare) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    std::ofstream(dir / "sub" / "a.wav") << "x";
    const sound::SoundLocator locator({dir / "sub"});
    // Shows that the file can be found by its bare name, so the refusals below come from the form
    // of the name and not from a missing file.
    ASSERT_TRUE(locator.locate("a.wav"));
    // "../sub/a.wav" would reach the real file if it were simply joined to the folder. The last
    // name passes its length, 7, so that the view keeps the null byte and the x after it.
    for (const std::string_view name :
         {std::string_view(""), std::string_view("."), std::string_view(".."),
          std::string_view("../sub/a.wav"), std::string_view("sub/a.wav"),
          std::string_view("/etc/hostname"), std::string_view("a.wav/"),
          std::string_view("a.wav\0x", 7)}) {
        EXPECT_FALSE(sound::isBareName(name)) << name;
        EXPECT_FALSE(locator.locate(name)) << name;
    }
}

TEST(SoundLocator, StandardOrderIsWorkingDirThenProgramDirThenItsPrefixThenInstalled) {
    const auto dirs = sound::SoundLocator::standard().dirs();
    // Asserted, not expected, because the indexing below needs all four entries.
    ASSERT_EQ(dirs.size(), 4u);
    const auto programDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(dirs[1], programDir);
    // A program installed with --prefix elsewhere finds its recordings beside its bin/.
    EXPECT_EQ(dirs[2], programDir.parent_path() / "share/morsequiz/sounds");
    EXPECT_EQ(dirs[3], std::filesystem::path(MORSEQUIZ_SOUNDS_DIR));

    // The working directory is the one in force at lookup, not at construction.
    const auto locator = sound::SoundLocator::standard();
    TempDir dir;
    std::ofstream(dir / "here.wav") << "x";
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const auto found = locator.locate("here.wav");
    // Restored before the assertion, which leaves the test on failure, and before dir is removed,
    // so that later tests do not start in a deleted folder.
    std::filesystem::current_path(before);
    ASSERT_TRUE(found);
    EXPECT_EQ(std::filesystem::canonical(*found), std::filesystem::canonical(dir / "here.wav"));
}

} // namespace
