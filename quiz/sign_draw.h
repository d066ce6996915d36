#pragma once

#include <cstdint>

namespace quiz {

// The pseudo-random draw of the next sign. Unseeded on purpose: every launch
// yields the same order of signs, which learners and tests rely on.
class SignDraw {
public:
    // Advances the generator and returns a sign index in 1..10.
    std::int32_t next();

private:
    std::uint32_t state_ = 0;
};

} // namespace quiz
