/*
 * Computes when the key goes down and up for a text. timingFor() turns speeds into gap lengths,
 * and keyingPlan() walks the text with a running clock, using those lengths and the patterns from
 * patternFor().
 */
#include "morse/morse_timing.h"

#include "morse/morse_code.h"

#include <cctype>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace morse {
namespace {

bool isSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Names a character for an error message; an unprintable byte is shown as two hex digits, high
// half first.
std::string describe(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isprint(byte)) {
        return std::string("'") + c + "'";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

} // namespace

double dotSeconds(double wpm) {
    return 1.2 / wpm;
}

Timing timingFor(double wpm, double farnsworthWpm) {
    Timing timing;
    timing.dot = dotSeconds(wpm);
    timing.charGap = 3 * timing.dot;
    timing.wordGap = 7 * timing.dot;
    if (farnsworthWpm > 0 && farnsworthWpm < wpm) {
        const double c = wpm;
        const double s = farnsworthWpm;
        // At 20 WPM characters and 10 WPM overall this is (1200 - 372) / 200 = 4.14 s per word,
        // shared over the 19 dot units of gap in PARIS. The character gap grows from 0.18 s to
        // 0.654 s and the word gap from 0.42 s to 1.525 s; dots keep their length.
        const double extraPerWord = (60 * c - 37.2 * s) / (s * c);
        timing.charGap = 3 * extraPerWord / 19;
        timing.wordGap = 7 * extraPerWord / 19;
    }
    return timing;
}

std::vector<KeyDown> keyingPlan(std::string_view text, const Timing &timing) {
    std::vector<KeyDown> plan;
    double clock = 0;
    // The gap is owed until another character arrives, so none follows the last one. For "e t"
    // with a 0.06 s dot, e takes 0 to 0.06, the gap 0.42, and t runs from 0.48 to 0.66.
    double pendingGap = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isSpace(c)) {
            if (!plan.empty()) {
                // Replaces the pending character gap instead of adding to it, so repeated spaces
                // count once.
                pendingGap = timing.wordGap;
            }
            continue;
        }
        const std::string_view pattern = patternFor(c);
        if (pattern.empty()) {
            // The position is a byte offset counted from 1.
            throw std::invalid_argument("no Morse code for " + describe(c) + " at position " +
                                        std::to_string(i + 1));
        }
        clock += pendingGap;
        for (std::size_t e = 0; e < pattern.size(); ++e) {
            if (e > 0) {
                clock += timing.dot;
            }
            const double length = pattern[e] == '-' ? 3 * timing.dot : timing.dot;
            plan.push_back({clock, clock + length});
            clock += length;
        }
        pendingGap = timing.charGap;
    }
    if (plan.empty()) {
        throw std::invalid_argument("nothing to send: the text is empty");
    }
    return plan;
}

} // namespace morse
