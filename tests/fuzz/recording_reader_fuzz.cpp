// Feeds arbitrary bytes to the recording reader, as a file dropped into the working
// folder under a recording's name would. Any answer is fine but a crash, a sanitizer
// report, or a recording that is not whole frames.
#include "sound/wav_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::byte> file(size);
    if (size > 0)
        std::memcpy(file.data(), data, size);
    const sound::WavResult result = sound::readWav(file);
    if (result.recording.has_value() != (result.error == sound::LoadError::None))
        std::abort();
    if (result.recording) {
        const sound::SampleLayout &layout = result.recording->layout;
        if (layout.channels == 0 || layout.rate == 0 ||
            result.recording->bytes.size() % layout.frameBytes() != 0)
            std::abort();
    }
    return 0;
}
