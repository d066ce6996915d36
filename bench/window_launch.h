#pragma once

#include "child_process.h"
#include "steady_clock.h"
#include "x_display.h"

#include <memory>
#include <string>
#include <vector>

namespace bench {

// A program that has put up its window.
struct LaunchedWindow {
    std::unique_ptr<ChildProcess> process;
    Clock::time_point started; // just before the process was created
    ShownWindow shown;
};

// Starts the program and waits until its window with this title is mapped and drawn, then gives
// it the focus. Throws
// std::runtime_error when it ends or shows nothing within 20 s.
LaunchedWindow launchWindow(XDisplay &display, const std::vector<std::string> &argv,
                            const std::string &title);

} // namespace bench
