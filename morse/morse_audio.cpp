/*
 * Turns text into 16-bit samples of a keyed sine tone. renderText() validates the settings, gets
 * the key-down intervals from keyingPlan(), shifts them by the lead silence and fills in a zeroed
 * buffer one element at a time, with keyGain() shaping the edges. The limits enforced by
 * checkSettings() are what keep the index arithmetic and the ramps valid, so it has to run first.
 */
#include "morse/morse_audio.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>

namespace morse {
namespace {

// Stream formatting drops trailing zeros: 11025.0 reads "11025", where std::to_string would give
// "11025.000000".
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The negated form also rejects NaN.
void require(bool inRange, const std::string &what, double value) {
    if (!inRange) {
        throw std::invalid_argument(what + " (got " + number(value) + ")");
    }
}

// Gain of the key at time t for one element whose nominal edges are start and end; the
// raised-cosine ramps are centred on those edges, so the gain is one half exactly there.
double keyGain(double t, const KeyDown &element, double rise) {
    // Hard keying, which also keeps a zero rise out of the divisions below. The end is exclusive.
    if (rise <= 0) {
        return t >= element.start && t < element.end ? 1.0 : 0.0;
    }
    const double half = rise / 2;
    if (t <= element.start - half || t >= element.end + half) {
        return 0.0;
    }
    // The two ramps cannot overlap, because checkSettings() limits the rise to one dot and no
    // element is shorter than that. With a 5 ms rise the gain climbs from 0 at 2.5 ms before the
    // edge to 1 at 2.5 ms after it.
    if (t < element.start + half) {
        return 0.5 - 0.5 * std::cos(std::numbers::pi * (t - (element.start - half)) / rise);
    }
    if (t > element.end - half) {
        return 0.5 + 0.5 * std::cos(std::numbers::pi * (t - (element.end - half)) / rise);
    }
    return 1.0;
}

} // namespace

void checkSettings(const ToneSettings &s) {
    // The order matters: later limits are computed from settings already checked. The speed bounds
    // the Farnsworth speed and the rise (at 20 WPM a dot, hence the longest rise, is 60 ms), the
    // sample rate bounds the tone, and the rise bounds both silences.
    require(s.wpm >= kMinWpm && s.wpm <= kMaxWpm, "speed must be between 5 and 60 WPM", s.wpm);
    require(s.farnsworthWpm == 0 || (s.farnsworthWpm >= kMinWpm && s.farnsworthWpm <= s.wpm),
            "Farnsworth speed must be 0 (off) or between 5 WPM and the character speed",
            s.farnsworthWpm);
    require(s.sampleRate >= kMinSampleRate && s.sampleRate <= kMaxSampleRate,
            "sample rate must be between 8000 and 192000 Hz", s.sampleRate);
    require(s.toneHz >= kMinToneHz && s.toneHz < s.sampleRate / 2.0,
            "tone must be at least 100 Hz and below half the sample rate (" +
                number(s.sampleRate / 2.0) + " Hz)",
            s.toneHz);
    require(s.riseMs >= 0 && s.riseMs <= 1000 * dotSeconds(s.wpm),
            "rise time must be between 0 and one dot (" + number(1000 * dotSeconds(s.wpm)) + " ms)",
            s.riseMs);
    // The first ramp begins half a rise before its element, so a shorter lead would give a
    // negative time and an invalid sample index in renderText().
    require(s.leadMs >= s.riseMs / 2 && s.leadMs <= kMaxSilenceMs,
            "lead silence must be between half the rise time and 10000 ms", s.leadMs);
    require(s.tailMs >= s.riseMs / 2 && s.tailMs <= kMaxSilenceMs,
            "tail silence must be between half the rise time and 10000 ms", s.tailMs);
    require(s.volumeDb >= kMinVolumeDb && s.volumeDb <= 0, "volume must be between -60 and 0 dBFS",
            s.volumeDb);
}

Timing timingFor(const ToneSettings &settings) {
    return timingFor(settings.wpm, settings.farnsworthWpm);
}

std::vector<std::int16_t> renderText(std::string_view text, const ToneSettings &settings) {
    checkSettings(settings);
    std::vector<KeyDown> plan = keyingPlan(text, timingFor(settings));
    const double lead = settings.leadMs / 1000;
    for (KeyDown &element : plan) {
        element.start += lead;
        element.end += lead;
    }
    // back() is valid because keyingPlan() throws rather than return an empty plan.
    const double seconds = plan.back().end + settings.tailMs / 1000;
    // Checked before the buffer is allocated, so its size stays bounded.
    require(seconds <= kMaxSeconds, "the recording would last longer than 600 s", seconds);

    const double rate = settings.sampleRate;
    const double rise = settings.riseMs / 1000;
    // Decibels to linear: -3 dB gives about 23197, and 0 dB gives 32767, the largest value a
    // sample can hold.
    const double amplitude = 32767 * std::pow(10.0, settings.volumeDb / 20);
    const double omega = 2 * std::numbers::pi * settings.toneHz;
    // One sample past the end, so the last sample falls in the silence after the final ramp.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::ceil(seconds * rate)) + 1, 0);
    for (const KeyDown &element : plan) {
        const double toneStart = element.start - rise / 2;
        // Rounded up to the first sample inside the ramp: with a 50 ms lead, a 5 ms rise and 22050
        // Hz, 0.0475 s * 22050 = 1047.4 gives sample 1048.
        const auto first = static_cast<std::size_t>(std::ceil(toneStart * rate));
        const auto last =
            std::min(samples.size() - 1, static_cast<std::size_t>((element.end + rise / 2) * rate));
        for (std::size_t n = first; n <= last; ++n) {
            const double t = n / rate;
            const double value =
                amplitude * keyGain(t, element, rise) * std::sin(omega * (t - toneStart));
            // Assigned, not added: gaps are at least one dot and the rise at most one, so
            // neighbouring elements can meet only where both gains are zero.
            samples[n] = static_cast<std::int16_t>(std::lround(value));
        }
    }
    return samples;
}

} // namespace morse
