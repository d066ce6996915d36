#pragma once

#include <string_view>

namespace morse {

// Dots and dashes of one character, e.g. ".-" for 'a'; letters in either case. Empty when the
// character has no International Morse code.
std::string_view patternFor(char character);

// The lower-case character that a pattern of dots and dashes spells, or '\0' when none does.
char characterFor(std::string_view pattern);

} // namespace morse
