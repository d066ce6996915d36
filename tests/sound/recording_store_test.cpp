#include "sound/recording_store.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using sound::LoadError;

namespace {

struct FileCase {
    const char *name;
    std::function<void(const std::filesystem::path &)> make;
    LoadError error;
    friend void PrintTo(const FileCase &c, std::ostream *out) { *out << c.name; }
};

// A sparse file: its size is real, its blocks are not, so the test stays cheap.
void makeSized(const std::filesystem::path &path, std::uint64_t size) {
    writeBytes(path, wavBytes({}));
    std::filesystem::resize_file(path, size);
}

class RecordingStoreRead : public testing::TestWithParam<FileCase> {
protected:
    TempDir dir;
};

TEST_P(RecordingStoreRead, GivesADefinedAnswer) {
    const FileCase &c = GetParam();
    if (c.make)
        c.make(dir / "sound.wav");
    sound::RecordingStore store({dir.path()});
    const sound::LoadResult result = store.load("sound.wav");
    EXPECT_EQ(result.error, c.error) << sound::describe(result.error);
    EXPECT_EQ(result.recording != nullptr, c.error == LoadError::None);
}

INSTANTIATE_TEST_SUITE_P(
    Disk, RecordingStoreRead,
    testing::Values(
        FileCase{"valid", [](const auto &p) { writeBytes(p, wavBytes({})); }, LoadError::None},
        FileCase{"missing", nullptr, LoadError::Missing},
        FileCase{"empty", [](const auto &p) { writeBytes(p, {}); }, LoadError::NotWav},
        FileCase{"truncated_header",
                 [](const auto &p) {
                     writeBytes(p, {std::byte{'R'}, std::byte{'I'}});
                 },
                 LoadError::NotWav},
        // An entry of the name that is no regular file is not the recording.
        FileCase{"directory", [](const auto &p) { std::filesystem::create_directory(p); },
                 LoadError::Missing},
        // Opening a FIFO without a writer would block for good without O_NONBLOCK.
        FileCase{"fifo", [](const auto &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                 LoadError::Missing},
        FileCase{"dangling_symlink",
                 [](const auto &p) { std::filesystem::create_symlink(p.string() + ".gone", p); },
                 LoadError::Missing},
        FileCase{"large_within_the_limit", [](const auto &p) { makeSized(p, 1 << 20); },
                 LoadError::None},
        FileCase{"100_mb", [](const auto &p) { makeSized(p, 100ull << 20); }, LoadError::TooLarge},
        FileCase{"one_byte_over_the_limit",
                 [](const auto &p) { makeSized(p, sound::kMaxSoundFileBytes + 1); },
                 LoadError::TooLarge}),
    [](const auto &info) { return std::string(info.param.name); });

// A name that is no regular file, or a link to one, stands for something that acts when it is
// opened: a FIFO releases the writer waiting on it, a device acts on its hardware (a serial
// port raises its modem lines). The store never opens it, and passes it over; inotify sees
// every open of what the name stands for.
struct SpecialCase {
    const char *name;
    bool terminal; // a terminal device (a pseudo-terminal's), else a FIFO with a writer waiting
    bool link;     // the name a link to it; a test cannot make a device of its own
    friend void PrintTo(const SpecialCase &c, std::ostream *out) { *out << c.name; }
};

class RecordingStoreSpecial : public testing::TestWithParam<SpecialCase> {
protected:
    ~RecordingStoreSpecial() override {
        // The writer, if still waiting, is let go by a reader of our own.
        const int reader = writer.joinable() ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        if (writer.joinable())
            writer.join();
        for (const int fd : {reader, terminal, watch})
            if (fd >= 0)
                ::close(fd);
    }

    // Makes what the case names and gives its path.
    std::filesystem::path make() {
        if (GetParam().terminal) {
            terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
            EXPECT_GE(terminal, 0);
            EXPECT_EQ(::grantpt(terminal), 0);
            EXPECT_EQ(::unlockpt(terminal), 0);
            return ::ptsname(terminal);
        }
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        writer = std::thread([this] {
            const int fd = ::open(fifo.c_str(), O_WRONLY);
            released = true;
            if (fd >= 0)
                ::close(fd);
        });
        return fifo;
    }

    TempDir dir;
    std::filesystem::path fifo = dir / "fifo";
    int terminal = -1;
    int watch = -1;
    std::thread writer;
    std::atomic<bool> released = false;
};

TEST_P(RecordingStoreSpecial, IsNeverOpened) {
    const std::filesystem::path name = dir / "sound.wav";
    if (!GetParam().link)
        fifo = name;
    const std::filesystem::path target = make();
    if (GetParam().link)
        std::filesystem::create_symlink(target, name);
    watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, name.c_str(), IN_OPEN), 0);

    EXPECT_EQ(sound::RecordingStore({dir.path()}).load("sound.wav").error, LoadError::Missing);
    std::array<char, 4096> events{};
    EXPECT_EQ(::read(watch, events.data(), events.size()), -1) << "opened";
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_FALSE(released);
}

INSTANTIATE_TEST_SUITE_P(Disk, RecordingStoreSpecial,
                         testing::Values(SpecialCase{"fifo_with_a_writer", false, false},
                                         SpecialCase{"link_to_a_fifo_with_a_writer", false, true},
                                         SpecialCase{"link_to_a_terminal", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

std::size_t openDescriptors() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(fds), end(fds)));
}

// Every answer, read or kept, found or passed over, closes what it opened: a quiz plays
// thousands of times.
TEST(RecordingStore, LeavesNoDescriptorOpen) {
    TempDir dir;
    writeBytes(dir / "a.wav", wavBytes({}));
    writeBytes(dir / "text.wav", {std::byte{'x'}});
    makeSized(dir / "huge.wav", sound::kMaxSoundFileBytes + 1);
    std::filesystem::create_directory(dir / "folder.wav");
    sound::RecordingStore store({dir.path(), dir.path()});
    const std::size_t before = openDescriptors();
    for (const char *name : {"a.wav", "a.wav", "text.wav", "huge.wav", "folder.wav", "none.wav"})
        store.load(name);
    EXPECT_EQ(openDescriptors(), before);
}

// Three folders searched in order; each case says which hold the name and how. Each
// folder's recording has a rate of its own, to tell which one was read.
enum Entry { None, File, Folder };

struct LookupCase {
    const char *name;
    std::array<Entry, 3> entries;
    int expected; // index of the folder that wins, -1 for none
    friend void PrintTo(const LookupCase &c, std::ostream *out) { *out << c.name; }
};

class RecordingStoreOrder : public testing::TestWithParam<LookupCase> {};

std::uint32_t rateOfFolder(std::size_t i) {
    return 8000 + static_cast<std::uint32_t>(i);
}

TEST_P(RecordingStoreOrder, FirstRegularFileWins) {
    const LookupCase &c = GetParam();
    TempDir root;
    std::vector<std::filesystem::path> dirs;
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
        dirs.push_back(root / std::to_string(i));
        std::filesystem::create_directory(dirs.back());
        if (c.entries[i] == File)
            writeBytes(dirs.back() / "q3xe.wav", wavBytes({.rate = rateOfFolder(i)}));
        if (c.entries[i] == Folder)
            std::filesystem::create_directory(dirs.back() / "q3xe.wav");
    }
    const sound::LoadResult found = sound::RecordingStore(dirs).load("q3xe.wav");
    if (c.expected < 0) {
        EXPECT_EQ(found.error, LoadError::Missing) << sound::describe(found.error);
    } else {
        ASSERT_TRUE(found.recording) << sound::describe(found.error);
        EXPECT_EQ(found.recording->layout.rate, rateOfFolder(std::size_t(c.expected)));
    }
}

INSTANTIATE_TEST_SUITE_P(Dirs, RecordingStoreOrder,
                         testing::Values(LookupCase{"everywhere", {File, File, File}, 0},
                                         LookupCase{"second_and_third", {None, File, File}, 1},
                                         LookupCase{"last_only", {None, None, File}, 2},
                                         LookupCase{"nowhere", {None, None, None}, -1},
                                         LookupCase{"folder_passed_over", {Folder, None, File}, 2},
                                         LookupCase{"only_folders", {Folder, Folder, None}, -1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RecordingStore, RefusesNamesThatAreNotBare) {
    TempDir dir;
    std::filesystem::create_directory(dir / "sub");
    writeBytes(dir / "sub" / "a.wav", wavBytes({}));
    writeBytes(dir / "a.wav", wavBytes({}));
    sound::RecordingStore store({dir / "sub"});
    ASSERT_TRUE(store.load("a.wav").recording);
    for (const std::string_view name :
         {std::string_view(""), std::string_view("."), std::string_view(".."),
          std::string_view("../a.wav"), std::string_view("../sub/a.wav"),
          std::string_view("sub/a.wav"), std::string_view("/etc/hostname"),
          std::string_view("a.wav/"), std::string_view("a.wav\0x", 7)}) {
        EXPECT_FALSE(sound::isBareName(name)) << name;
        EXPECT_EQ(store.load(name).error, LoadError::Missing) << name;
    }
}

TEST(RecordingStore, StandardOrderIsWorkingDirThenProgramDirThenItsPrefixThenInstalled) {
    const auto dirs = sound::RecordingStore::standard().dirs();
    ASSERT_EQ(dirs.size(), 4u);
    const auto programDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    EXPECT_EQ(dirs[1], programDir);
    // A program installed with --prefix elsewhere finds its recordings beside its bin/.
    EXPECT_EQ(dirs[2], programDir.parent_path() / "share/morsequiz/sounds");
    EXPECT_EQ(dirs[3], std::filesystem::path(MORSEQUIZ_SOUNDS_DIR));

    // The working directory is the one in force at lookup, not at construction.
    sound::RecordingStore store = sound::RecordingStore::standard();
    TempDir dir;
    writeBytes(dir / "here.wav", wavBytes({}));
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const sound::LoadResult found = store.load("here.wav");
    std::filesystem::current_path(before);
    EXPECT_TRUE(found.recording) << sound::describe(found.error);
}

class RecordingStoreKeeping : public testing::Test {
protected:
    // Loads the recording and tells whether it had to be read from disk.
    std::pair<sound::LoadResult, bool> load() {
        bool read = false;
        sound::LoadResult result = store.load("a.wav", [&] { read = true; });
        return {result, read};
    }

    TempDir dir;
    TempDir later{"morsequiz-test-later"};
    std::filesystem::path path = dir.write("a.wav", wavBytes({.dataBytes = 64}));
    sound::RecordingStore store{{dir.path(), later.path()}};
};

TEST_F(RecordingStoreKeeping, ReadsOnceWhileTheFileStaysTheSame) {
    const auto [first, firstRead] = load();
    const auto [second, secondRead] = load();
    EXPECT_TRUE(firstRead);
    EXPECT_FALSE(secondRead);
    EXPECT_EQ(first.recording, second.recording);
}

TEST_F(RecordingStoreKeeping, ReadsAgainWhenTheFileChanges) {
    load();
    writeBytes(path, wavBytes({.dataBytes = 128}));
    const auto [changed, read] = load();
    EXPECT_TRUE(read);
    ASSERT_TRUE(changed.recording);
    EXPECT_EQ(changed.recording->bytes.size(), 128u);
}

// A recording regenerated at another tone or rate keeps its size; the time it was
// written tells it apart.
TEST_F(RecordingStoreKeeping, ReadsAgainWhenOnlyTheModificationTimeChanges) {
    const auto before = std::filesystem::last_write_time(path);
    load();
    writeBytes(path, wavBytes({.rate = 8000, .dataBytes = 64}));
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
    const auto [changed, read] = load();
    EXPECT_TRUE(read);
    ASSERT_TRUE(changed.recording);
    EXPECT_EQ(changed.recording->layout.rate, 8000u);
}

// What is kept never hides the search order: a recording put in an earlier folder, or
// taken from it, is the one played next.
TEST_F(RecordingStoreKeeping, FollowsTheRecordingFromFolderToFolder) {
    writeBytes(later / "a.wav", wavBytes({.rate = 8000, .dataBytes = 64}));
    const sound::LoadResult fromFirstFolder = load().first;
    ASSERT_TRUE(fromFirstFolder.recording) << sound::describe(fromFirstFolder.error);
    std::filesystem::rename(path, dir / "elsewhere.wav");
    const sound::LoadResult fromLater = load().first;
    ASSERT_TRUE(fromLater.recording) << sound::describe(fromLater.error);
    EXPECT_EQ(fromLater.recording->layout.rate, 8000u);

    std::filesystem::rename(dir / "elsewhere.wav", path);
    const auto [fromFirst, read] = load();
    EXPECT_TRUE(read);
    ASSERT_TRUE(fromFirst.recording) << sound::describe(fromFirst.error);
    EXPECT_EQ(fromFirst.recording->layout.rate, 22050u);
}

timespec changeTime(const std::filesystem::path &path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ctim;
}

struct KeptTimeCase {
    const char *name;
    // Puts these bytes in place of the file, as the tool named does.
    void (*replace)(const std::filesystem::path &, const std::vector<std::byte> &);
    friend void PrintTo(const KeptTimeCase &c, std::ostream *out) { *out << c.name; }
};

class RecordingStoreKeptTime : public RecordingStoreKeeping,
                               public testing::WithParamInterface<KeptTimeCase> {};

// A recording replaced by one of the same size whose modification time was carried
// over is still told apart: by its inode, or else by the change time the kernel sets.
TEST_P(RecordingStoreKeptTime, ReadsTheNewRecording) {
    const auto kept = std::filesystem::last_write_time(path);
    const auto size = std::filesystem::file_size(path);
    load();
    const timespec changedBefore = changeTime(path);
    GetParam().replace(path, wavBytes({.rate = 8000, .dataBytes = 64}));
    std::filesystem::last_write_time(path, kept);
    // The change time moves in the kernel's clock ticks: one replacement in the tick of
    // the first write is not to be told apart, so the test waits for the next tick.
    for (timespec now = changeTime(path);
         now.tv_sec == changedBefore.tv_sec && now.tv_nsec == changedBefore.tv_nsec;
         now = changeTime(path))
        std::filesystem::last_write_time(path, kept);
    ASSERT_EQ(std::filesystem::file_size(path), size);
    ASSERT_EQ(std::filesystem::last_write_time(path), kept);

    const auto [replaced, read] = load();
    EXPECT_TRUE(read);
    ASSERT_TRUE(replaced.recording) << sound::describe(replaced.error);
    EXPECT_EQ(replaced.recording->layout.rate, 8000u);
}

INSTANTIATE_TEST_SUITE_P(Tools, RecordingStoreKeptTime,
                         testing::Values(
                             // cp -p, touch -r: the same inode rewritten.
                             KeptTimeCase{"rewritten_in_place", &writeBytes},
                             // rsync -a, tar: a new file renamed over the old one.
                             KeptTimeCase{"renamed_over",
                                          [](const std::filesystem::path &file,
                                             const std::vector<std::byte> &bytes) {
                                              const std::filesystem::path beside =
                                                  file.string() + ".new";
                                              writeBytes(beside, bytes);
                                              std::filesystem::rename(beside, file);
                                          }}),
                         [](const auto &info) { return std::string(info.param.name); });

// What is kept stays within its budget, here two and a half recordings of 1000 bytes: a
// play pushes out the recording played longest ago, one larger than the whole budget plays
// but is not kept, and warming reads only what fits beside what is kept, never pushing out
// what was played. Each step: what it loads, whether that is read from disk, whether it is
// had at all.
struct BudgetStep {
    bool preload;
    const char *name;
    bool read;
    bool had;
};

TEST(RecordingStoreBudget, KeepsTheRecentlyPlayedWithinIt) {
    TempDir dir;
    for (const char *name : {"a.wav", "b.wav", "c.wav"})
        dir.write(name, wavBytes({.dataBytes = 1000}));
    dir.write("big.wav", wavBytes({.dataBytes = 3000}));
    int decoded = 0;
    sound::RecordingStore store(
        {dir.path()},
        [&decoded](const std::vector<std::byte> &bytes) {
            ++decoded;
            return sound::readWav(bytes);
        },
        2500);
    const std::vector<BudgetStep> steps{
        {false, "a.wav", true, true},   {false, "b.wav", true, true},
        {false, "a.wav", false, true}, // kept, and now played after b
        {false, "c.wav", true, true},  // pushes out b
        {false, "a.wav", false, true},  {false, "b.wav", true, true},   // pushes out c
        {false, "big.wav", true, true}, {false, "big.wav", true, true}, // never kept
        {false, "a.wav", false, true}, // nor did it push anything out
        {true, "c.wav", false, false}, // no room beside a and b
        {true, "a.wav", false, true},  // kept already
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const BudgetStep &step = steps[i];
        const int before = decoded;
        const bool had = step.preload ? store.preload(step.name) != nullptr
                                      : store.load(step.name).recording != nullptr;
        EXPECT_EQ(decoded != before, step.read) << "step " << i + 1 << ": " << step.name;
        EXPECT_EQ(had, step.had) << "step " << i + 1 << ": " << step.name;
        EXPECT_LE(store.keptBytes(), 2500u) << "step " << i + 1;
    }
}

TEST_F(RecordingStoreKeeping, ForgetsAFileThatWentAway) {
    load();
    ASSERT_EQ(store.size(), 1u);
    std::filesystem::remove(path);
    EXPECT_EQ(load().first.error, LoadError::Missing);
    EXPECT_EQ(store.size(), 0u);
}

} // namespace
