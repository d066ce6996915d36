#include "quiz/sign_draw.h"

#include "quiz/sign_table.h"

#include <cstdint>

namespace quiz {

std::int32_t SignDraw::next() {
    // A linear congruential generator with these constants, taken as the top 32 bits of
    // state * 10: the same order of draws at every launch, so a learner's runs compare.
    state_ = state_ * 134775813u + 1u; // wraps mod 2^32 by unsigned arithmetic
    const auto value = static_cast<std::uint32_t>(
        (static_cast<std::uint64_t>(state_) * static_cast<std::uint64_t>(kSignCount)) >> 32);
    return static_cast<std::int32_t>(value) + 1;
}

} // namespace quiz
