#pragma once

#include "sound/wav_reader.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace sound {

// Anything bigger is not one of our recordings; refusing it keeps memory bounded.
inline constexpr std::uint64_t kMaxSoundFileBytes = 64ull << 20;

// What identifies one version of a file on disk, to tell a cached copy is still current.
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

// An open sound file. Opening never blocks: FIFOs, devices and directories are
// turned away by fstat before anything is read.
class SoundFile {
public:
    explicit SoundFile(const std::filesystem::path &path);
    ~SoundFile();
    SoundFile(const SoundFile &) = delete;
    SoundFile &operator=(const SoundFile &) = delete;

    LoadError error() const { return error_; }
    const FileStamp &stamp() const { return stamp_; }
    // Reads the whole file and decodes it; only call when error() is None.
    WavResult read(const std::function<WavResult(const std::vector<std::byte> &)> &decode);

private:
    int fd_ = -1;
    LoadError error_ = LoadError::None;
    FileStamp stamp_;
};

} // namespace sound
