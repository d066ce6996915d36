#pragma once

#include "sound/wav_reader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

// Anything bigger is not one of our recordings; refusing it keeps memory bounded.
inline constexpr std::uint64_t kMaxSoundFileBytes = 64ull << 20;
// The most the decoded recordings kept may take: the quiz's own ten take well under a
// megabyte, and two of the largest files a user may put in their place still fit.
inline constexpr std::uint64_t kKeptBytes = 2 * kMaxSoundFileBytes;

// True for a plain file name: not empty, no '/', not "." or "..", no NUL.
bool isBareName(std::string_view name);

// What identifies one version of a file on disk, to tell a kept copy is still current.
// Size and modification time alone miss a file replaced by one of the same size whose
// time was carried over (cp -p, rsync -a, tar, touch -r): a file renamed over it has
// another inode, and one rewritten in place a later change time, which no tool can set.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t ctimeNs = 0;
    bool operator==(const FileStamp &) const = default;
};

struct LoadResult {
    std::shared_ptr<const Recording> recording;
    LoadError error = LoadError::None;
};

// The recordings by bare name: found in a list of folders (the first regular file of that
// name wins; folders, FIFOs, devices and links to them are passed over, never opened), read
// whole and decoded, and kept while the file found stays the same. What is kept stays within
// a budget of decoded bytes: the recording played longest ago goes first, and one larger than
// the whole budget plays without being kept. Each load looks at the name, then opens the file
// once and reads it through that descriptor alone, which never blocks. Loads may run on
// several threads at once.
class RecordingStore {
public:
    // Turns a file's bytes into a recording; tests put in one that fails.
    using Decoder = std::function<WavResult(const std::vector<std::byte> &)>;

    explicit RecordingStore(std::vector<std::filesystem::path> dirs, Decoder decode = &readWav,
                            std::uint64_t keptBytes = kKeptBytes);

    // The working directory, the executable's folder, <that folder>/../share/morsequiz/sounds,
    // then the installed sounds.
    static RecordingStore standard();

    // beforeRead runs only when the file must be read from disk, i.e. when this call may
    // take a while.
    LoadResult load(std::string_view bareName, const std::function<void()> &beforeRead = {});
    // Warms the store: the recording, read and kept only where it fits beside what is kept,
    // for warming never pushes out what was played. Null where it is not had.
    std::shared_ptr<const Recording> preload(std::string_view bareName);

    const std::vector<std::filesystem::path> &dirs() const { return dirs_; }
    // How many recordings are kept, and their decoded bytes.
    std::size_t size() const;
    std::uint64_t keptBytes() const;

private:
    // The stamp names the file too (device and inode), so a recording found in another
    // folder is never taken for the one kept.
    struct Kept {
        FileStamp stamp;
        std::shared_ptr<const Recording> recording;
        std::uint64_t lastUse = 0;
    };

    LoadResult obtain(std::string_view bareName, const std::function<void()> &beforeRead,
                      bool evicting);
    // With lock_ held.
    void forget(std::string_view bareName);
    bool keep(std::string_view bareName, const Kept &kept, bool evicting);

    std::vector<std::filesystem::path> dirs_;
    Decoder decode_;
    std::uint64_t budget_;
    // Guards what follows; held only to look up or change it, never while reading.
    std::unique_ptr<std::mutex> lock_ = std::make_unique<std::mutex>();
    std::map<std::string, Kept, std::less<>> kept_;
    std::uint64_t held_ = 0;
    std::uint64_t clock_ = 0;
};

} // namespace sound
