/*
 * Follows the root window's children through X events and sends synthetic input over the same
 * connection. The constructor subscribes to those events; waitForWindow reads them and passes each
 * to handle, which builds up an entry in windows_: a damage object at creation, time and title at
 * the map, then the time of the first drawing after it. The times are those at which an event is
 * read, so they are close to the real ones only while waitForWindow is running. xcb buffers
 * requests, hence the flush after those that wait for no reply.
 */
#include "x_display.h"

#include <xcb/damage.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <stdexcept>

namespace bench {

namespace {

// xcb hands out replies from malloc, to be freed by the caller. A failed request gives null, which
// unique_ptr holds without calling free.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> Reply<T> own(T *reply) {
    return Reply<T>(reply, &std::free);
}

} // namespace

XDisplay::XDisplay() {
    connection_ = xcb_connect(nullptr, nullptr);
    // xcb_connect returns an object even on failure, and that too has to be disconnected.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("cannot open the display: is DISPLAY set?");
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;

    // This data is cached in the connection and belongs to it, so it is not wrapped in own.
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(connection_, &xcb_test_id);
    if (!damage || !damage->present || !xtest || !xtest->present) {
        xcb_disconnect(connection_);
        throw std::runtime_error("the X server lacks the DAMAGE or XTEST extension");
    }
    // The server assigns extension event numbers at run time, so handle adds this base to
    // recognise a damage event.
    damageEventBase_ = damage->first_event;
    // DAMAGE requests are refused until the version has been agreed.
    own(xcb_damage_query_version_reply(
        connection_,
        xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));

    // On the root this mask reports creation, mapping and destruction of its direct children.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

XDisplay::~XDisplay() {
    xcb_disconnect(connection_);
}

std::optional<ShownWindow> XDisplay::waitForWindow(const std::string &title,
                                                   Clock::time_point deadline) {
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
        // The queue is emptied before the socket is polled: waiting for a reply, as titleOf does,
        // can already have moved events from the socket into xcb's queue, and poll would not wake
        // for those.
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
            handle(event, Clock::now());
            std::free(event);
        }
        for (auto it = windows_.begin(); it != windows_.end(); ++it) {
            const Tracked &window = it->second;
            if (window.mapped && window.drawn && window.title == title) {
                const ShownWindow shown{it->first, *window.mapped, *window.drawn};
                windows_.erase(it); // the next wait looks for a newer one
                return shown;
            }
        }
        // The cast drops fractions: with 99.6 ms left it gives 99 and poll gets 100, so it does
        // not wake just short of the deadline. Less than 1 ms left counts as passed.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection_))
            return std::nullopt;
        ::poll(&fd, 1, static_cast<int>(left.count()) + 1);
    }
}

void XDisplay::handle(xcb_generic_event_t *event, Clock::time_point when) {
    // The top bit only marks events sent by another client, so it is masked off before comparing.
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
        if (created->parent != root_)
            return;
        // Watching from creation on: the first picture may come right after the map.
        Tracked &window = windows_[created->window];
        window.damage = xcb_generate_id(connection_);
        // At this level the server reports when the damage goes from empty to non-empty, then
        // stays silent until it is subtracted. One event per window is therefore enough to time
        // the first drawing.
        xcb_damage_create(connection_, window.damage, created->window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(connection_);
    } else if (type == XCB_MAP_NOTIFY) {
        const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
        const auto it = windows_.find(mapped->window);
        // Only the first map counts, and the title is read at that moment; a later change of title
        // is not noticed.
        if (it == windows_.end() || it->second.mapped)
            return;
        it->second.mapped = when;
        it->second.title = titleOf(mapped->window);
    } else if (type == XCB_DESTROY_NOTIFY) {
        windows_.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
    } else if (type == damageEventBase_ + XCB_DAMAGE_NOTIFY) {
        const auto *damaged = reinterpret_cast<xcb_damage_notify_event_t *>(event);
        const auto it = windows_.find(damaged->drawable);
        // Once drawn is set the damage is left unsubtracted, which keeps the server from reporting
        // every further drawing.
        if (it == windows_.end() || it->second.drawn)
            return;
        if (it->second.mapped) {
            it->second.drawn = when;
        } else {
            // Nothing is seen before the map: ask to hear of the next drawing.
            xcb_damage_subtract(connection_, damaged->damage, XCB_NONE, XCB_NONE);
            xcb_flush(connection_);
        }
    }
}

std::uint32_t XDisplay::atom(const char *name) {
    const auto reply = own(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
}

std::string XDisplay::titleOf(std::uint32_t window) {
    // The first property holding non-empty 8-bit text wins. The length of 256 is in units of four
    // bytes, so at most 1024 bytes of a title are read.
    for (const std::uint32_t property : {atom("_NET_WM_NAME"), std::uint32_t{XCB_ATOM_WM_NAME}}) {
        const auto reply = own(xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr));
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0)
            return std::string(
                static_cast<const char *>(xcb_get_property_value(reply.get())),
                static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
    return {};
}

// The position is relative to the window's parent, which for a direct child of the root means the
// screen.
Rect XDisplay::geometry(std::uint32_t window) {
    const auto reply =
        own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!reply)
        throw std::runtime_error("the window went away");
    return {reply->x, reply->y, reply->width, reply->height};
}

void XDisplay::focus(std::uint32_t window) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection_);
}

void XDisplay::movePointer(int x, int y) {
    // The detail of 0 makes the coordinates absolute on the root; 1 would make them relative to
    // the pointer.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    xcb_flush(connection_);
}

Clock::time_point XDisplay::click() {
    // Taken before the requests are queued, so a latency measured from here includes sending them.
    const Clock::time_point sent = Clock::now();
    for (const std::uint8_t type : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
        xcb_test_fake_input(connection_, type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(connection_);
    return sent;
}

} // namespace bench
