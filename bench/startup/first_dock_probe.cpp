// Starts a program and reports how long it took, from just before exec, until its first dock
// window was mapped and until that window was first drawn: the moment a user sees the dock. The
// probe watches the root window for new top-level windows, takes the first one mapped that names
// itself "velora-media-control" (WM_CLASS) and waits for its first damage, the server's report
// that pixels were put into it. It ends the program afterwards.
//
//   first_dock_probe PROGRAM [ARGS...]   prints "map_ms=... drawn_ms=..." (or "timeout"), exit 0
//                                        when both were seen within 10 s
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool names_our_program(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_property_cookie_t cookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply) {
        return false;
    }
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const std::string_view value(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    return value.find("velora-media-control") != std::string_view::npos;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* damage_ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage_ext == nullptr || damage_ext->present == 0) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double map_ms = -1;
    double drawn_ms = -1;
    xcb_window_t dock = XCB_NONE;
    const int fd = xcb_get_file_descriptor(c);
    while (drawn_ms < 0 && ms_since(start) < 10000) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            const std::uint8_t type = event->response_type & 0x7F;
            if (type == XCB_CREATE_NOTIFY) {
                // Every new top-level window is watched from its creation, so that no drawing
                // done right after the map can come before the watch.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                xcb_damage_create(c, xcb_generate_id(c), created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(c);
            } else if (type == XCB_MAP_NOTIFY && dock == XCB_NONE) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (names_our_program(c, map->window)) {
                    map_ms = ms_since(start);
                    dock = map->window;
                }
            } else if (dock != XCB_NONE && type == damage_ext->first_event + XCB_DAMAGE_NOTIFY) {
                // Pixels put into a window before it is mapped are not shown: only damage after
                // the dock's map counts.
                const auto* damaged = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                if (damaged->drawable == dock) {
                    drawn_ms = ms_since(start);
                }
            }
            std::free(event);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    xcb_disconnect(c);
    if (drawn_ms < 0) {
        std::printf("timeout map_ms=%.1f\n", map_ms);
        return 1;
    }
    std::printf("map_ms=%.1f drawn_ms=%.1f\n", map_ms, drawn_ms);
    return 0;
}
