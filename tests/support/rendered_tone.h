#pragma once

#include "morse/morse_audio.h"

#include <string_view>
#include <vector>

// A rendering as a player would see it: written to a WAV file and read back.
struct RenderedTone {
    std::vector<float> samples; // full scale 1.0
    int sampleRate = 0;
    double seconds() const { return static_cast<double>(samples.size()) / sampleRate; }
};

RenderedTone renderThroughWav(std::string_view text, const morse::ToneSettings &settings);
