/*
 * Starts a program and polls the display in slices of 100 ms until its window is up, looking after
 * each empty slice whether the process still runs.
 */
#include "window_launch.h"

#include <stdexcept>

namespace bench {

LaunchedWindow launchWindow(XDisplay &display, const std::vector<std::string> &argv,
                            const std::string &title) {
    using namespace std::chrono_literals;
    const Clock::time_point started = Clock::now();
    LaunchedWindow launched{std::make_unique<ChildProcess>(argv), started, {}};
    const Clock::time_point deadline = Clock::now() + 20s;
    while (Clock::now() < deadline) {
        // Short waits, so that a program that died is noticed.
        if (auto shown = display.waitForWindow(title, Clock::now() + 100ms)) {
            launched.shown = *shown;
            display.focus(shown->id);
            return launched;
        }
        // Asked only after an empty slice, so a window that came up wins over an exit.
        if (!launched.process->running())
            throw std::runtime_error(argv.at(0) + " ended before showing its window");
    }
    // The throw destroys launched and with it the ChildProcess it owns.
    throw std::runtime_error(argv.at(0) + " showed no window titled '" + title + "' within 20 s");
}

} // namespace bench
