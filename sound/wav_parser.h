#pragma once

#include "recording.h"

#include <optional>
#include <string_view>
#include <vector>

namespace sound {

// Why a sound could not be had; None when it could.
enum class LoadError { None, Missing, NotRegular, TooLarge, Unreadable, NotWav, Unsupported };

std::string_view describe(LoadError error);

struct WavResult {
    std::optional<Recording> recording;
    LoadError error = LoadError::None;
};

// Parses a whole RIFF/WAVE file: PCM 8/16/24/32 bit, float32, and their
// WAVE_FORMAT_EXTENSIBLE forms. The data chunk is clipped to what the file
// really holds, so a cut-off download still plays what arrived.
WavResult parseWav(std::vector<std::byte> file);

} // namespace sound
