#include "sound/recording_cache.h"
#include "temp_dir.h"
#include "wav_bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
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

class SoundFileRead : public testing::TestWithParam<FileCase> {
protected:
    TempDir dir;
};

TEST_P(SoundFileRead, GivesADefinedAnswer) {
    const FileCase &c = GetParam();
    const std::filesystem::path path = dir / "sound.wav";
    if (c.make)
        c.make(path);
    sound::RecordingCache cache;
    const sound::LoadResult result = cache.load(path);
    EXPECT_EQ(result.error, c.error) << sound::describe(result.error);
    EXPECT_EQ(result.recording != nullptr, c.error == LoadError::None);
}

INSTANTIATE_TEST_SUITE_P(
    Disk, SoundFileRead,
    testing::Values(
        FileCase{"valid", [](const auto &p) { writeBytes(p, wavBytes({})); }, LoadError::None},
        FileCase{"missing", nullptr, LoadError::Missing},
        FileCase{"empty", [](const auto &p) { writeBytes(p, {}); }, LoadError::NotWav},
        FileCase{"truncated_header",
                 [](const auto &p) {
                     writeBytes(p, {std::byte{'R'}, std::byte{'I'}});
                 },
                 LoadError::NotWav},
        FileCase{"directory", [](const auto &p) { std::filesystem::create_directory(p); },
                 LoadError::NotRegular},
        // Opening a FIFO without a writer would block for good without O_NONBLOCK.
        FileCase{"fifo", [](const auto &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                 LoadError::NotRegular},
        FileCase{"large_within_the_limit", [](const auto &p) { makeSized(p, 1 << 20); },
                 LoadError::None},
        FileCase{"100_mb", [](const auto &p) { makeSized(p, 100ull << 20); }, LoadError::TooLarge},
        FileCase{"one_byte_over_the_limit",
                 [](const auto &p) { makeSized(p, sound::kMaxSoundFileBytes + 1); },
                 LoadError::TooLarge}),
    [](const auto &info) { return std::string(info.param.name); });

class RecordingCacheTest : public testing::Test {
protected:
    // Loads the file and tells whether it had to be read from disk.
    std::pair<sound::LoadResult, bool> load() {
        bool read = false;
        sound::LoadResult result = cache.load(path, [&] { read = true; });
        return {result, read};
    }

    TempDir dir;
    std::filesystem::path path = dir.write("a.wav", wavBytes({.dataBytes = 64}));
    sound::RecordingCache cache;
};

TEST_F(RecordingCacheTest, ReadsOnceWhileTheFileStaysTheSame) {
    const auto [first, firstRead] = load();
    const auto [second, secondRead] = load();
    EXPECT_TRUE(firstRead);
    EXPECT_FALSE(secondRead);
    EXPECT_EQ(first.recording, second.recording);
}

TEST_F(RecordingCacheTest, ReadsAgainWhenTheFileChanges) {
    load();
    writeBytes(path, wavBytes({.dataBytes = 128}));
    const auto [changed, read] = load();
    EXPECT_TRUE(read);
    ASSERT_TRUE(changed.recording);
    EXPECT_EQ(changed.recording->bytes.size(), 128u);
}

// A recording regenerated at another tone or rate keeps its size; the time it was
// written tells it apart.
TEST_F(RecordingCacheTest, ReadsAgainWhenOnlyTheModificationTimeChanges) {
    const auto before = std::filesystem::last_write_time(path);
    load();
    writeBytes(path, wavBytes({.rate = 8000, .dataBytes = 64}));
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
    const auto [changed, read] = load();
    EXPECT_TRUE(read);
    ASSERT_TRUE(changed.recording);
    EXPECT_EQ(changed.recording->layout.rate, 8000u);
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

class RecordingCacheKeptTime : public RecordingCacheTest,
                               public testing::WithParamInterface<KeptTimeCase> {};

// A recording replaced by one of the same size whose modification time was carried
// over is still told apart: by its inode, or else by the change time the kernel sets.
TEST_P(RecordingCacheKeptTime, ReadsTheNewRecording) {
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

INSTANTIATE_TEST_SUITE_P(Tools, RecordingCacheKeptTime,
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

TEST_F(RecordingCacheTest, ForgetsAFileThatWentAway) {
    load();
    std::filesystem::remove(path);
    EXPECT_EQ(load().first.error, LoadError::Missing);
    EXPECT_EQ(cache.size(), 0u);
}

TEST(RecordingCacheBudget, DropsTheLeastRecentlyUsedOverBudget) {
    TempDir dir;
    sound::RecordingCache cache(200);
    const auto a = dir.write("a.wav", wavBytes({.dataBytes = 100}));
    const auto b = dir.write("b.wav", wavBytes({.dataBytes = 100}));
    const auto c = dir.write("c.wav", wavBytes({.dataBytes = 100}));
    cache.load(a);
    cache.load(b);
    cache.load(a); // b is now the oldest
    cache.load(c);
    EXPECT_EQ(cache.size(), 2u);
    bool read = false;
    cache.load(a, [&] { read = true; });
    EXPECT_FALSE(read);
    cache.load(b, [&] { read = true; });
    EXPECT_TRUE(read);
}

} // namespace
