#pragma once

#include "morse/morse_timing.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace morse {

struct ToneSettings {
    double wpm = 20;          // character speed, PARIS: dot = 1200 / wpm ms
    double farnsworthWpm = 0; // overall speed; 0 = no Farnsworth spacing
    double toneHz = 700;
    int sampleRate = 22050;
    double riseMs = 5;    // raised-cosine edges, centred on the nominal element edges
    double leadMs = 50;   // silence before
    double tailMs = 300;  // silence after
    double volumeDb = -3; // peak level in dBFS
};

// Accepted ranges, so that every setting has a defined answer.
inline constexpr double kMinWpm = 5;
inline constexpr double kMaxWpm = 60;
inline constexpr double kMinToneHz = 100;
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;
inline constexpr double kMaxSilenceMs = 10000;
inline constexpr double kMinVolumeDb = -60;
inline constexpr double kMaxSeconds = 600;

// Throws std::invalid_argument naming the first setting out of range.
void checkSettings(const ToneSettings &settings);

// Timing of the settings' speeds.
Timing timingFor(const ToneSettings &settings);

// 16-bit mono samples of the text keyed as a sine tone: lead silence, the elements, tail silence.
// Every element starts at zero phase. Throws std::invalid_argument with a clear message on an
// unknown character or bad settings.
std::vector<std::int16_t> renderText(std::string_view text, const ToneSettings &settings);

} // namespace morse
