// The code table and the decoder's refusals.
#include "morse/morse_code.h"
#include "tone_analysis.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// The last four cases have no code and must give an empty pattern. '\xe9' is negative where char
// is signed, so it also covers a lookup with a negative value.
TEST(MorseCode, KnownPatterns) {
    const struct {
        char character;
        const char *pattern;
    } cases[] = {{'a', ".-"},     {'Q', "--.-"},  {'x', "-..-"},   {'0', "-----"},
                 {'3', "...--"},  {'9', "----."}, {'?', "..--.."}, {'/', "-..-."},
                 {'@', ".--.-."}, {'(', "-.--."}, {')', "-.--.-"}, {'=', "-...-"},
                 {'#', ""},       {' ', ""},      {'\0', ""},      {'\xe9', ""}};
    for (const auto &c : cases) {
        // Printed as a number, since '\0' and '\xe9' would not be readable in a failure message.
        EXPECT_EQ(morseaudio::patternFor(c.character), c.pattern) << int(c.character);
    }
}

// Goes through each byte value. Both cases of a letter share one pattern, which reads back as the
// lower-case letter, hence the tolower.
TEST(MorseCode, EveryPatternReadsBackAsItsCharacter) {
    int coded = 0;
    for (int c = 0; c < 256; ++c) {
        const auto pattern = morseaudio::patternFor(static_cast<char>(c));
        if (!pattern.empty()) {
            ++coded;
            EXPECT_EQ(morseaudio::characterFor(pattern), std::tolower(c)) << pattern;
        }
    }
    // 26 letters in two cases, 10 figures, 18 punctuation marks.
    EXPECT_EQ(coded, 26 * 2 + 10 + 18);
    // '\0' is the answer for a pattern that belongs to no character, the empty one included.
    EXPECT_EQ(morseaudio::characterFor(""), '\0');
    EXPECT_EQ(morseaudio::characterFor("........"), '\0');
}

// A refusal is an empty string. In the overlap case the second element is a plausible 1.1 dots
// long, but it starts 0.1 dot before the first ends. In the last case the elements and gaps are
// all one dot, so only the lookup of seven dots can fail.
TEST(DecodeMorse, RefusesWhatIsNotMorse) {
    using toneanalysis::Segment;
    const double dot = 0.06;
    const struct {
        const char *why;
        std::vector<Segment> segments;
    } cases[] = {
        {"nothing", {}},
        {"too short an element", {{0, 0.2 * dot}}},
        {"too long an element", {{0, 6 * dot}}},
        {"overlapping elements", {{0, dot}, {0.9 * dot, 2 * dot}}},
        {"no such character",
         {{0, dot},
          {2 * dot, 3 * dot},
          {4 * dot, 5 * dot},
          {6 * dot, 7 * dot},
          {8 * dot, 9 * dot},
          {10 * dot, 11 * dot},
          {12 * dot, 13 * dot}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(toneanalysis::decodeMorse(c.segments, dot), "") << c.why;
    }
    // The same single dot would read as "e" with a proper dot length.
    EXPECT_EQ(toneanalysis::decodeMorse({{0, dot}}, 0.0), "") << "no dot length";
}

TEST(DecodeMorse, ReadsGapsAgainstTheDotLength) {
    using toneanalysis::Segment;
    // In seconds the elements are 0-0.05, 0.10-0.25, 0.40-0.45 and 0.80-0.95, which leaves gaps of
    // 0.05, 0.15 and 0.35.
    const double dot = 0.05;
    // a, gap of 3, e, gap of 7, t
    const std::vector<Segment> segments{
        {0, dot}, {2 * dot, 5 * dot}, {8 * dot, 9 * dot}, {16 * dot, 19 * dot}};
    EXPECT_EQ(toneanalysis::decodeMorse(segments, dot), "ae t");
}

TEST(FindToneSegments, SilenceHasNone) {
    EXPECT_TRUE(toneanalysis::findToneSegments({}, 22050).empty());
    EXPECT_TRUE(toneanalysis::findToneSegments(std::vector<float>(22050, 0.0f), 22050).empty());
    // Samples that are not silent, but at a rate of 0 their positions cannot be turned into
    // seconds.
    EXPECT_TRUE(toneanalysis::findToneSegments(std::vector<float>(100, 0.5f), 0).empty());
}

} // namespace
