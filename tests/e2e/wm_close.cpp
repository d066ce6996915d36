// Asks an X11 window to close the way a window manager's close box does: a
// WM_DELETE_WINDOW client message. Under a bare X server there is no window
// manager to send it, so the end-to-end test sends it itself.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The 0 asks the server to create the atom if it does not exist yet. The reply is allocated with
// malloc and owned by the caller, hence free as its deleter; a failed request yields
// XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

} // namespace

// Exits with 2 for a bad argument, 1 when the display or the window cannot be reached, and 0 once
// the server has taken the message, which does not mean that the window has closed.
int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wm_close WINDOW-ID\n");
        return 2;
    }
    char *end = nullptr;
    // Base 0 accepts both decimal and 0x-prefixed ids; `end` exposes an empty number or trailing
    // characters.
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    if (end == argv[1] || *end != '\0' || window == 0) {
        std::fprintf(stderr, "wm_close: not a window id: %s\n", argv[1]);
        return 2;
    }
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "wm_close: cannot open the display\n");
        // xcb_connect returns an object even on failure, and it still has to be released.
        xcb_disconnect(connection);
        return 1;
    }
    const xcb_atom_t protocols = internAtom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = internAtom(connection, "WM_DELETE_WINDOW");

    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window);
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const auto cookie = xcb_send_event_checked(connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                                               reinterpret_cast<const char *>(&event));
    // Waiting for the check makes a round trip, so the message has been processed before the
    // connection closes.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection, cookie), &std::free);
    xcb_disconnect(connection);
    if (error) {
        std::fprintf(stderr, "wm_close: no such window: %s\n", argv[1]);
        return 1;
    }
    return 0;
}
