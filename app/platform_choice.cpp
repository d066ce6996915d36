/*
 * Four environment variables decide which Qt platform plugins are tried: platformFor() works on
 * plain values alone, and choosePlatform() feeds it the environment and writes the answer back
 * unless it is empty.
 */
#include "app/platform_choice.h"

#include <cstdlib>

namespace app {

namespace {

// An unset variable, for which getenv gives null, counts as an empty one.
std::string variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::string platformFor(const SessionEnvironment &environment) {
    if (!environment.qpaPlatform.empty() || environment.display.empty())
        return {};
    const bool waylandSession =
        !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
    // Native Wayland stays the fallback for an X server that does not answer.
    return waylandSession ? "xcb;wayland" : std::string();
}

void choosePlatform() {
    const std::string platform =
        platformFor({variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY"),
                     variable("XDG_SESSION_TYPE")});
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}

} // namespace app
