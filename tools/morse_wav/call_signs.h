#pragma once

#include "morse/morse_audio.h"

#include <filesystem>

// Writes every call sign of the quiz's sign table as directory/<sound file>, creating the
// directory if needed. The ten are one set, so that the quiz never plays recordings of mixed
// speeds: all are written before any is renamed into place, and a run that fails or is asked
// to end before then replaces none. Throws on bad settings or a file that cannot be written.
void writeCallSigns(const std::filesystem::path &directory, const morse::ToneSettings &settings);
