#pragma once

#include "sound/load_error.h"
#include "sound/recording.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace sound {

struct WavResult {
    std::optional<Recording> recording;
    LoadError error = LoadError::None;
};

// Reads a whole WAV file held in memory (RIFF, RIFX or RF64), through libsndfile, and
// decodes it into 16-bit samples: PCM of 8 to 32 bits, float, mu-law, A-law, IMA and
// Microsoft ADPCM, GSM 6.10, in either byte order. Anything that does not start as a
// WAV file is refused before a decoder sees it. A data chunk that claims more than the
// file holds gives what arrived.
WavResult readWav(const std::vector<std::byte> &file);

} // namespace sound
