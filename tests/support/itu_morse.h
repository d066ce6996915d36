#pragma once

#include <span>
#include <string_view>

// International Morse code as ITU-R M.1677-1 writes it, typed out here rather than taken from
// the program's table, so that the tests hold that table to it: the code table's own test
// compares each pattern, and the tests that listen to what was played decode with this one.
namespace itu {

struct Code {
    char character;
    std::string_view pattern;
};

inline constexpr Code kLetters[] = {
    {'a', ".-"},   {'b', "-..."}, {'c', "-.-."}, {'d', "-.."},  {'e', "."},    {'f', "..-."},
    {'g', "--."},  {'h', "...."}, {'i', ".."},   {'j', ".---"}, {'k', "-.-"},  {'l', ".-.."},
    {'m', "--"},   {'n', "-."},   {'o', "---"},  {'p', ".--."}, {'q', "--.-"}, {'r', ".-."},
    {'s', "..."},  {'t', "-"},    {'u', "..-"},  {'v', "...-"}, {'w', ".--"},  {'x', "-..-"},
    {'y', "-.--"}, {'z', "--.."},
};

inline constexpr Code kFigures[] = {
    {'1', ".----"}, {'2', "..---"}, {'3', "...--"}, {'4', "....-"}, {'5', "....."},
    {'6', "-...."}, {'7', "--..."}, {'8', "---.."}, {'9', "----."}, {'0', "-----"},
};

// Full stop, comma, colon, question mark, apostrophe, hyphen, fraction bar, brackets,
// inverted commas, double hyphen, cross and commercial at.
inline constexpr Code kPunctuation[] = {
    {'.', ".-.-.-"}, {',', "--..--"}, {':', "---..."}, {'?', "..--.."}, {'\'', ".----."},
    {'-', "-....-"}, {'/', "-..-."},  {'(', "-.--."},  {')', "-.--.-"}, {'"', ".-..-."},
    {'=', "-...-"},  {'+', ".-.-."},  {'@', ".--.-."},
};

// Not in the recommendation, but keyed so by operators everywhere; '&' is the recommendation's
// "wait" signal.
inline constexpr Code kCommonUse[] = {
    {'!', "-.-.--"}, {'&', ".-..."}, {';', "-.-.-."}, {'_', "..--.-"}, {'$', "...-..-"},
};

inline constexpr std::span<const Code> kTables[] = {kLetters, kFigures, kPunctuation, kCommonUse};

// The lower-case character that PATTERN spells in the tables above, or '\0'.
constexpr char characterFor(std::string_view pattern) {
    for (const std::span<const Code> table : kTables)
        for (const Code &c : table)
            if (c.pattern == pattern)
                return c.character;
    return '\0';
}

} // namespace itu
