#pragma once

#include "quiz/sign_table.h"

#include <vector>

namespace bench {

// The signs that the quiz plays on its first `presses` presses of OK after start, worked out by
// the quiz's own rules.
std::vector<quiz::Sign> signsPlayedByOk(int presses);

} // namespace bench
