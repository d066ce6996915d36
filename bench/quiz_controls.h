#pragma once

#include "x_display.h"

namespace bench {

inline constexpr const char *kQuizTitle = "SDI Application";

struct Point {
    int x = 0, y = 0;
};

// The middles of the quiz window's two buttons on the screen. The 818 x 510 client area is the
// window's bottom part, below the menu bar and toolbar; the offsets are its layout at 96 dpi.
inline Point okButton(const Rect &window) {
    return {window.x + 660, window.y + window.height - 510 + 372};
}
inline Point startButton(const Rect &window) {
    return {window.x + 397, window.y + window.height - 510 + 204};
}

} // namespace bench
