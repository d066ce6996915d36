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

// Reads a whole WAV file held in memory, through libsndfile: PCM 8/16/24/32 bit and
// float32, plain or WAVE_FORMAT_EXTENSIBLE, samples kept exactly as stored. A data
// chunk that claims more than the file holds is cut to what arrived, in whole frames.
WavResult readWav(const std::vector<std::byte> &file);

} // namespace sound
