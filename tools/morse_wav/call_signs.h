#pragma once

#include "morse/morse_audio.h"

#include <filesystem>

// Writes every call sign of the quiz's sign table as directory/<sound file>, creating the
// directory if needed. Throws on bad settings or a file that cannot be written.
void writeCallSigns(const std::filesystem::path &directory, const morse::ToneSettings &settings);
