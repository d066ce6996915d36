/*
 * Translates between characters and their dot-dash patterns. Both directions scan the same table
 * from the top, so a new row serves sending and decoding alike.
 */
#include "morse/morse_code.h"

#include <cctype>

namespace morse {
namespace {

// The patterns are string literals, so the views handed out by patternFor() stay valid for the
// whole run.
struct CodeRow {
    char character;
    std::string_view pattern;
};

// ITU-R M.1677-1 letters, figures and punctuation, plus the widely used !, &, ;, _ and $.
constexpr CodeRow kCodeTable[] = {
    {'a', ".-"},      {'b', "-..."},   {'c', "-.-."},   {'d', "-.."},     {'e', "."},
    {'f', "..-."},    {'g', "--."},    {'h', "...."},   {'i', ".."},      {'j', ".---"},
    {'k', "-.-"},     {'l', ".-.."},   {'m', "--"},     {'n', "-."},      {'o', "---"},
    {'p', ".--."},    {'q', "--.-"},   {'r', ".-."},    {'s', "..."},     {'t', "-"},
    {'u', "..-"},     {'v', "...-"},   {'w', ".--"},    {'x', "-..-"},    {'y', "-.--"},
    {'z', "--.."},    {'0', "-----"},  {'1', ".----"},  {'2', "..---"},   {'3', "...--"},
    {'4', "....-"},   {'5', "....."},  {'6', "-...."},  {'7', "--..."},   {'8', "---.."},
    {'9', "----."},   {'.', ".-.-.-"}, {',', "--..--"}, {':', "---..."},  {'?', "..--.."},
    {'\'', ".----."}, {'-', "-....-"}, {'/', "-..-."},  {'(', "-.--."},   {')', "-.--.-"},
    {'"', ".-..-."},  {'=', "-...-"},  {'+', ".-.-."},  {'@', ".--.-."},  {'!', "-.-.--"},
    {'&', ".-..."},   {';', "-.-.-."}, {'_', "..--.-"}, {'$', "...-..-"},
};

} // namespace

std::string_view patternFor(char character) {
    // The cast matters where char is signed: std::tolower is undefined for negative values other
    // than EOF.
    const auto lower = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    for (const CodeRow &row : kCodeTable) {
        if (row.character == lower) {
            return row.pattern;
        }
    }
    return {};
}

// No two rows share a pattern, so row order does not affect the result. An empty pattern matches
// no row and yields '\0'.
char characterFor(std::string_view pattern) {
    for (const CodeRow &row : kCodeTable) {
        if (row.pattern == pattern) {
            return row.character;
        }
    }
    return '\0';
}

} // namespace morse
