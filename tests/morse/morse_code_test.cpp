// The code table.
#include "itu_morse.h"
#include "morse/morse_code.h"

#include <gtest/gtest.h>

#include <cctype>
#include <span>

namespace {

// Every character the recommendation codes, letters in both cases, has its pattern; the
// program's table is held to the literal one typed out in tests/support/itu_morse.h.
TEST(MorseCode, EveryCharacterKeysAsTheRecommendationWritesIt) {
    for (const std::span<const itu::Code> table : itu::kTables) {
        for (const itu::Code &c : table) {
            EXPECT_EQ(morse::patternFor(c.character), c.pattern) << c.character;
            EXPECT_EQ(morse::characterFor(c.pattern), c.character) << c.pattern;
            const char upper =
                static_cast<char>(std::toupper(static_cast<unsigned char>(c.character)));
            EXPECT_EQ(morse::patternFor(upper), c.pattern) << upper;
        }
    }
    for (const char uncoded : {'#', ' ', '\0', '\xe9', '%', '*'})
        EXPECT_EQ(morse::patternFor(uncoded), "") << int(uncoded);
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
