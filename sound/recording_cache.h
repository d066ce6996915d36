#pragma once

#include "sound/sound_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace sound {

struct LoadResult {
    std::shared_ptr<const Recording> recording;
    LoadError error = LoadError::None;
};

// Decoded recordings by path, kept while the file's stamp stays the same. Holds at most a byte
// budget; the least recently used go first.
class RecordingCache {
public:
    // Turns a file's bytes into a recording; tests put in one that fails.
    using Decoder = std::function<WavResult(const std::vector<std::byte> &)>;

    explicit RecordingCache(std::uint64_t budgetBytes = 4 * kMaxSoundFileBytes,
                            Decoder decode = &readWav)
        : budget_(budgetBytes), decode_(std::move(decode)) {}

    // beforeRead runs only when the file must be read from disk, i.e. when
    // this call may take a while.
    LoadResult load(const std::filesystem::path &path,
                    const std::function<void()> &beforeRead = {});

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const Recording> recording;
        std::uint64_t lastUse = 0;
    };
    void evictOverBudget();

    std::map<std::filesystem::path, Entry> entries_;
    std::uint64_t budget_;
    Decoder decode_;
    std::uint64_t held_ = 0;
    std::uint64_t clock_ = 0;
};

} // namespace sound
