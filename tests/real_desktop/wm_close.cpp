// Does two things a window manager does for an X11 window: asks it to close
// the way a close box does (a WM_DELETE_WINDOW client message), or, with
// --focus, tells it that it has the keyboard focus (a FocusIn event), which
// makes the toolkit treat it as the active window. Under a bare X server there
// is no window manager, and under a headless Wayland compositor there is no
// seat whose focus would activate anything, so the end-to-end tests do it.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_client_message_event_t closeRequest(xcb_connection_t *connection, xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(connection, "WM_PROTOCOLS");
    event.data.data32[0] = internAtom(connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    return event;
}

xcb_focus_in_event_t focusIn(xcb_window_t window) {
    xcb_focus_in_event_t event{};
    event.response_type = XCB_FOCUS_IN;
    event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
    event.event = window;
    event.mode = XCB_NOTIFY_MODE_NORMAL;
    return event;
}

} // namespace

int main(int argc, char **argv) {
    const bool focus = argc == 3 && std::strcmp(argv[1], "--focus") == 0;
    if (argc != 2 && !focus) {
        std::fprintf(stderr, "usage: wm_close [--focus] WINDOW-ID\n");
        return 2;
    }
    const char *id = argv[argc - 1];
    char *end = nullptr;
    const unsigned long window = std::strtoul(id, &end, 0);
    if (end == id || *end != '\0' || window == 0) {
        std::fprintf(stderr, "wm_close: not a window id: %s\n", id);
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "wm_close: cannot open the display\n");
        xcb_disconnect(connection);
        return 1;
    }
    const auto target = static_cast<xcb_window_t>(window);
    // xcb_send_event sends 32 bytes whatever the event's own size.
    char event[32]{};
    if (focus) {
        const xcb_focus_in_event_t message = focusIn(target);
        std::memcpy(event, &message, sizeof message);
    } else {
        const xcb_client_message_event_t message = closeRequest(connection, target);
        std::memcpy(event, &message, sizeof message);
    }
    const auto cookie =
        xcb_send_event_checked(connection, 0, target, XCB_EVENT_MASK_NO_EVENT, event);
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection, cookie), &std::free);
    xcb_disconnect(connection);
    if (error) {
        std::fprintf(stderr, "wm_close: no such window: %s\n", id);
        return 1;
    }
    return 0;
}
