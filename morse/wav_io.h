#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace morse {

// Writes 16-bit PCM mono WAV. The data goes to a temporary file beside the target, which is
// flushed to the disk and renamed over it only once complete, so a failure leaves the older
// file, or none, and no temporary file; any failed call fails it, the header rewritten last
// too. Throws std::runtime_error naming the path and the cause.
void writeWav(const std::filesystem::path &path, std::span<const std::int16_t> samples,
              int sampleRate);

// Reads any file libsndfile understands, channels mixed down to one, full scale = 1.0. Stores
// the sample rate in *sampleRate when given. Throws std::runtime_error naming the path and cause.
std::vector<float> readWavMono(const std::filesystem::path &path, int *sampleRate = nullptr);

} // namespace morse
