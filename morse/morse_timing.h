#pragma once

#include <string_view>
#include <vector>

namespace morse {

// Lengths in seconds of the parts of a sent text. A dash is three dots and the gap between the
// elements of one character is one dot.
struct Timing {
    double dot = 0;
    double charGap = 0;
    double wordGap = 0;
};

// PARIS: a dot lasts 1200 / wpm milliseconds.
double dotSeconds(double wpm);

// Character speed wpm; with 0 < farnsworthWpm < wpm, the gaps are stretched by the ARRL formula so
// that the text as a whole goes at farnsworthWpm.
Timing timingFor(double wpm, double farnsworthWpm);

// One key-down interval in seconds, counted from the start of the first element.
struct KeyDown {
    double start = 0;
    double end = 0;
};

// Where the key goes down and up for the text. Runs of white space are one word gap; white space
// at either end is dropped. Throws std::invalid_argument on an unknown character or a text with
// nothing to send.
std::vector<KeyDown> keyingPlan(std::string_view text, const Timing &timing);

} // namespace morse
