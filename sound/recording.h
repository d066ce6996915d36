#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// Sample layouts a WAV file may hold; all little-endian, played as stored.
enum class SampleFormat { U8, S16, S24, S32, F32 };

std::size_t bytesPerSample(SampleFormat format);

// A decoded recording: interleaved frames exactly as the file stored them.
struct Recording {
    SampleFormat format = SampleFormat::S16;
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::vector<std::byte> bytes;

    std::size_t frameBytes() const { return bytesPerSample(format) * channels; }
    std::size_t frames() const { return frameBytes() ? bytes.size() / frameBytes() : 0; }
    bool sameLayout(const Recording &other) const {
        return format == other.format && rate == other.rate && channels == other.channels;
    }
};

} // namespace sound
