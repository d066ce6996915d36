#pragma once

#include <chrono>

namespace bench {

// The one clock every event and every sample is placed on.
using Clock = std::chrono::steady_clock;

} // namespace bench
