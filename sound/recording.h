#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

// How a recording is to be heard; one audio stream serves one layout. Every file is
// decoded into signed 16-bit samples in the machine's byte order, whatever it stored:
// 16 bits hold a keyed tone at full quality, and the decoded recordings stay the size
// of the quiz's own files.
struct SampleLayout {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;

    std::size_t frameBytes() const { return sizeof(std::int16_t) * channels; }
    bool operator==(const SampleLayout &) const = default;
};

// A decoded recording: interleaved 16-bit frames.
struct Recording {
    SampleLayout layout;
    std::vector<std::byte> bytes;
};

} // namespace sound
