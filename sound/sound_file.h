#pragma once

#include "sound/wav_reader.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sound {

// Anything bigger is not one of our recordings; refusing it keeps memory bounded.
inline constexpr std::uint64_t kMaxSoundFileBytes = 64ull << 20;

// What identifies one version of a file on disk, to tell a cached copy is still current.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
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
    WavResult read();

private:
    int fd_ = -1;
    LoadError error_ = LoadError::None;
    FileStamp stamp_;
};

} // namespace sound
