#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// Sample layouts a WAV file may hold; all little-endian, played as stored.
enum class SampleFormat { U8, S16, S24, S32, F32 };

std::size_t bytesPerSample(SampleFormat format);

// How a recording's bytes are to be heard; one audio stream serves one layout.
struct SampleLayout {
    SampleFormat format = SampleFormat::S16;
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;

    std::size_t frameBytes() const { return bytesPerSample(format) * channels; }
    bool operator==(const SampleLayout &) const = default;
};

// A decoded recording: interleaved frames exactly as the file stored them.
struct Recording {
    SampleLayout layout;
    std::vector<std::byte> bytes;
};

} // namespace sound
