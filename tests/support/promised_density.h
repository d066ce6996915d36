#pragma once

#include <cstdlib>

// The display density a test's environment promises (MORSEQUIZ_TEST_DPI), so that a
// screen of another density fails the test instead of quietly skipping it; 0 when the
// environment promises none.
inline int promisedDpi() {
    const char *value = std::getenv("MORSEQUIZ_TEST_DPI");
    return value ? std::atoi(value) : 0;
}
