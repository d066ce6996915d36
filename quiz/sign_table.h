#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quiz {

// One call sign of the quiz: what the user must type, and the recording that plays it.
struct Sign {
    std::string_view code;
    std::string_view soundFile;
};

inline constexpr int kSignCount = 10;

// Rows 1..10; the quiz keeps index 0 for "nothing played yet", so there is no row 0.
// tools/recordings/CMakeLists.txt reads this file to generate the recordings: it takes each
// line that quotes a recording's file name as a row, so keep one row a line, in this form,
// and quote no such name elsewhere in the file.
inline constexpr std::array<Sign, kSignCount> kSigns{{
    {"q3xe", "q3xe.wav"},
    {"q3xu", "q3xu.wav"},
    {"q3xi", "q3xi.wav"},
    {"q3xy", "q3xy.wav"},
    {"q3xb", "q3xb.wav"},
    {"q3xd", "q3xd.wav"},
    {"q3xg", "q3xg.wav"},
    {"q3xh", "q3xh.wav"},
    {"q3xj", "q3xj.wav"},
    {"q4xj", "q4xj.wav"},
}};

// The row with the given 1-based index, or nullptr outside 1..10.
constexpr const Sign *signAt(std::int32_t index) {
    return index >= 1 && index <= kSignCount ? &kSigns[static_cast<std::size_t>(index - 1)]
                                             : nullptr;
}

} // namespace quiz
