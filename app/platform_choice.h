#pragma once

#include <string>

namespace app {

// What decides the window system the program talks to.
struct SessionEnvironment {
    std::string qpaPlatform;    // QT_QPA_PLATFORM: the user's own choice
    std::string display;        // DISPLAY: an X server, XWayland included
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string sessionType;    // XDG_SESSION_TYPE
};

// The platform plugins Qt should try, in order, or empty to leave Qt's own
// choice. In a Wayland session an X server (XWayland) is preferred: only there
// can the program place its windows and see where they are, and Qt's own
// choice would depend on whether some other package happened to install its
// Wayland plugin.
std::string platformFor(const SessionEnvironment &environment);

// Reads the environment and sets QT_QPA_PLATFORM; call before QApplication.
void choosePlatform();

} // namespace app
