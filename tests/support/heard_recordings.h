#pragma once

#include "tone_analysis.h"

#include <string>
#include <vector>

namespace toneanalysis {

// One recording as heard in a capture: its tone segments and what they read as.
struct HeardRecording {
    std::vector<Segment> segments;
    std::string text; // empty when the segments do not read as Morse code
    double start() const { return segments.front().start; }
    double end() const { return segments.back().end; }
};

// Splits a capture's segments into recordings wherever the silence is longer than silenceSeconds
// (longer than any gap inside one recording), and decodes each.
std::vector<HeardRecording> splitRecordings(const std::vector<Segment> &segments,
                                            const morseaudio::Timing &timing,
                                            double silenceSeconds);

// Where a heard recording differs from the keying of the text it should be: a missing or extra
// element (a dropout splits one), or an element or gap off its length by more than tolerance.
// Empty when it was heard whole and clean.
std::vector<std::string> keyingFaults(const HeardRecording &heard, const std::string &expectedText,
                                      const morseaudio::Timing &timing, double toleranceSeconds);

} // namespace toneanalysis
