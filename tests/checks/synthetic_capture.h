#pragma once

#include "morse/morse_audio.h"
#include "morse/morse_timing.h"
#include "tone_analysis.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Captures made up in the test, faults put in by hand where they belong: what the checks of
// the audio and end-to-end tests are shown to catch.
namespace synthetic {

inline constexpr int kRate = 48000;
inline constexpr double kLead = 0.02;

inline morse::ToneSettings settings(double toneHz = 700) {
    morse::ToneSettings s;
    s.toneHz = toneHz;
    s.sampleRate = kRate;
    s.leadMs = kLead * 1000;
    s.tailMs = 20;
    s.volumeDb = -9; // two tones sounding together still fit in 16 bits
    return s;
}

inline const morse::Timing &timing() {
    static const morse::Timing t = morse::timingFor(settings());
    return t;
}

inline std::size_t sampleAt(double seconds) {
    return static_cast<std::size_t>(std::max(0.0, seconds) * kRate);
}

struct Capture {
    std::vector<float> samples;

    explicit Capture(double seconds) : samples(sampleAt(seconds)) {}

    // The text keyed from `at` seconds on, its lead-in silence included, added to what is there.
    Capture &key(std::string_view text, double at, double toneHz = 700) {
        const std::vector<std::int16_t> rendered = morse::renderText(text, settings(toneHz));
        const std::size_t first = sampleAt(at);
        if (samples.size() < first + rendered.size())
            samples.resize(first + rendered.size());
        for (std::size_t n = 0; n < rendered.size(); ++n)
            samples[first + n] += rendered[n] / 32768.0f;
        return *this;
    }

    // Silence from..to seconds, as a server that drops sound leaves it.
    Capture &hole(double from, double to) {
        std::fill(samples.begin() + static_cast<std::ptrdiff_t>(sampleAt(from)),
                  samples.begin() +
                      static_cast<std::ptrdiff_t>(std::min(sampleAt(to), samples.size())),
                  0.0f);
        return *this;
    }

    std::vector<std::int16_t> pcm() const {
        std::vector<std::int16_t> out(samples.size());
        std::transform(samples.begin(), samples.end(), out.begin(), [](float x) {
            return static_cast<std::int16_t>(std::clamp(x * 32768.0f, -32768.0f, 32767.0f));
        });
        return out;
    }
};

// Where the text keyed from `at` seconds on has each element, in seconds.
inline std::vector<toneanalysis::Segment> elementsOf(std::string_view text, double at) {
    std::vector<toneanalysis::Segment> out;
    for (const morse::KeyDown &k : morse::keyingPlan(text, timing()))
        out.push_back({at + kLead + k.start, at + kLead + k.end});
    return out;
}

} // namespace synthetic
