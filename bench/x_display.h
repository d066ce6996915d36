#pragma once

#include "steady_clock.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace bench {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A top-level window as it came up: when the server mapped it and when the first picture was
// drawn into it.
struct ShownWindow {
    std::uint32_t id = 0;
    Clock::time_point mapped;
    Clock::time_point drawn;
};

// The benchmark's own connection to the X server ($DISPLAY): watches top-level windows come up
// and gives synthetic clicks through XTEST, as a user's mouse would.
class XDisplay {
public:
    // Throws std::runtime_error without a display or without the XTEST and DAMAGE extensions.
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // The next top-level window with this title, created after this object, once it is mapped
    // and drawn into; nothing when the deadline passes first.
    std::optional<ShownWindow> waitForWindow(const std::string &title, Clock::time_point deadline);
    Rect geometry(std::uint32_t window);

    // Gives the window the keyboard focus, as a window manager does for the window a user works
    // in; without it Qt treats every click as one that should activate the window first.
    void focus(std::uint32_t window);
    void movePointer(int x, int y);
    // A left-button press and release where the pointer is; returns when it was sent.
    Clock::time_point click();

private:
    struct Tracked {
        std::uint32_t damage = 0;
        std::optional<Clock::time_point> mapped;
        std::optional<Clock::time_point> drawn;
        std::string title;
    };

    void handle(xcb_generic_event_t *event, Clock::time_point when);
    std::string titleOf(std::uint32_t window);
    std::uint32_t atom(const char *name);

    xcb_connection_t *connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint8_t damageEventBase_ = 0;
    std::map<std::uint32_t, Tracked> windows_;
};

} // namespace bench
