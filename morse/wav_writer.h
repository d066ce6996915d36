#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace morse {

// A 16-bit PCM mono WAV file written whole under a temporary name beside its target and
// flushed to the disk, but not yet in place: commit() renames it over the target, and one
// dropped uncommitted is removed. Any failed call fails it, the header rewritten last too.
// Only a regular file, or nothing, may stand at the target: a device, a FIFO or a folder
// there is refused and left alone. A replaced file's mode carries over; a new file gets
// 0666 less the umask. Throws std::runtime_error naming the path and the cause.
class StagedWav {
public:
    StagedWav(const std::filesystem::path &path, std::span<const std::int16_t> samples,
              int sampleRate);
    ~StagedWav();
    StagedWav(StagedWav &&other) noexcept;
    StagedWav(const StagedWav &) = delete;
    StagedWav &operator=(const StagedWav &) = delete;
    StagedWav &operator=(StagedWav &&) = delete;

    // Puts the file in place; throws when the rename fails, and then the file is dropped.
    void commit();

private:
    std::filesystem::path target_;
    std::string temporary_; // empty once committed or moved from
};

// Writes the file whole or not at all: a failure leaves the older file, or none, and no
// temporary file. As StagedWav, committed at once.
void writeWav(const std::filesystem::path &path, std::span<const std::int16_t> samples,
              int sampleRate);

} // namespace morse
