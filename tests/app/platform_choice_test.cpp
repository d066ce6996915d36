/*
 * Runs app::platformFor over a table of session environments and compares the platform string it
 * returns with the expected one.
 */
#include "app/platform_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char *situation;
    app::SessionEnvironment environment;
    std::string platform;
};

TEST(PlatformChoice, PrefersXWaylandInWaylandSessionsAndLeavesTheRestToQt) {
    // An X display such as :0 beside either wayland-1 or the session type wayland yields
    // xcb;wayland; the same :0 with type x11 does not.
    const Case cases[] = {
        {"GNOME on Wayland", {"", ":0", "wayland-0", "wayland"}, "xcb;wayland"},
        {"a compositor without a session type", {"", ":1", "wayland-1", ""}, "xcb;wayland"},
        {"session type only", {"", ":0", "", "wayland"}, "xcb;wayland"},
        {"the user's own choice wins", {"wayland", ":0", "wayland-0", "wayland"}, ""},
        {"Wayland without an X server", {"", "", "wayland-0", "wayland"}, ""},
        {"an X11 session", {"", ":0", "", "x11"}, ""},
        {"no display at all", {"", "", "", "tty"}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(app::platformFor(c.environment), c.platform) << c.situation;
}

} // namespace
