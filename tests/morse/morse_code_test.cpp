// The code table.
#include "morse/morse_code.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

TEST(MorseCode, KnownPatterns) {
    const struct {
        char character;
        const char *pattern;
    } cases[] = {{'a', ".-"},     {'Q', "--.-"},  {'x', "-..-"},   {'0', "-----"},
                 {'3', "...--"},  {'9', "----."}, {'?', "..--.."}, {'/', "-..-."},
                 {'@', ".--.-."}, {'(', "-.--."}, {')', "-.--.-"}, {'=', "-...-"},
                 {'#', ""},       {' ', ""},      {'\0', ""},      {'\xe9', ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(morse::patternFor(c.character), c.pattern) << int(c.character);
    }
}

TEST(MorseCode, EveryPatternReadsBackAsItsCharacter) {
    int coded = 0;
    for (int c = 0; c < 256; ++c) {
        const auto pattern = morse::patternFor(static_cast<char>(c));
        if (!pattern.empty()) {
            ++coded;
            EXPECT_EQ(morse::characterFor(pattern), std::tolower(c)) << pattern;
        }
    }
    // 26 letters in two cases, 10 figures, 18 punctuation marks.
    EXPECT_EQ(coded, 26 * 2 + 10 + 18);
    EXPECT_EQ(morse::characterFor(""), '\0');
    EXPECT_EQ(morse::characterFor("........"), '\0');
}

} // namespace
