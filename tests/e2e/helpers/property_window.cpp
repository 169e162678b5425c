// A window that carries large properties a hostile client could leave, for the measurements of
// bench/window_property_cpu.py:
//
//   property_window [--pid PID] [--icon-cardinals N] [--name-bytes N] [--rewrite-hz H]
//     --pid PID            _NET_WM_PID (default: this process), so the window stands for that
//                          process's application
//     --icon-cardinals N   a _NET_WM_ICON of N cardinals that is no icon (its first entry claims a
//                          side of 2^32 - 1 px); 0 (default): a valid 16 x 16 icon
//     --name-bytes N       a WM_NAME of N bytes that are no text (1..255, type STRING); 0 (default):
//                          a short name
//     --rewrite-hz H       writes both properties anew H times a second (each a PropertyNotify)
//
// Prints "ready" once the window is mapped, then runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Options {
    long pid = static_cast<long>(getpid());
    std::size_t icon_cardinals = 0;
    std::size_t name_bytes = 0;
    double rewrite_hz = 0.0;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; i += 2) {
        const std::string_view a(argv[i]);
        if (i + 1 >= argc) {
            return false;
        }
        const char* v = argv[i + 1];
        if (a == "--pid") {
            o.pid = std::strtol(v, nullptr, 10);
        } else if (a == "--icon-cardinals") {
            o.icon_cardinals = std::strtoul(v, nullptr, 10);
        } else if (a == "--name-bytes") {
            o.name_bytes = std::strtoul(v, nullptr, 10);
        } else if (a == "--rewrite-hz") {
            o.rewrite_hz = std::strtod(v, nullptr);
        } else {
            return false;
        }
    }
    return true;
}

void write_properties(Display* d, Window w, const Options& o) {
    // Xlib takes format-32 data as longs.
    std::vector<long> icon;
    if (o.icon_cardinals > 0) {
        icon.assign(o.icon_cardinals, 0);
        icon[0] = 0xFFFFFFFFL;
        if (icon.size() > 1) {
            icon[1] = 0xFFFFFFFFL;
        }
        for (std::size_t i = 2; i < icon.size(); ++i) {
            icon[i] = static_cast<long>(i * 2654435761UL & 0xFFFFFFFFUL);
        }
    } else {
        icon.assign(2 + 16 * 16, 0xFF00FF00L);
        icon[0] = 16;
        icon[1] = 16;
    }
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
    std::string name = "property window";
    if (o.name_bytes > 0) {
        name.assign(o.name_bytes, '\0');
        for (std::size_t i = 0; i < name.size(); ++i) {
            name[i] = static_cast<char>(i * 7 % 255 + 1);
        }
    }
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: property_window [--pid PID] [--icon-cardinals N] [--name-bytes N] "
                     "[--rewrite-hz H]\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "property_window: no display\n");
        return 1;
    }
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 100, 100, 200, 200, 0, 0, 0x336699);
    XClassHint hint{const_cast<char*>("property_window"), const_cast<char*>("PropertyWindow")};
    XSetClassHint(d, w, &hint);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&o.pid), 1);
    write_properties(d, w, o);
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    for (XEvent e; XNextEvent(d, &e) == 0;) {
        if (e.type == MapNotify) {
            break;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const int wait_ms = o.rewrite_hz > 0 ? static_cast<int>(1000.0 / o.rewrite_hz) : -1;
    pollfd pfd{ConnectionNumber(d), POLLIN, 0};
    for (;;) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
        }
        if (poll(&pfd, 1, wait_ms) == 0) {
            write_properties(d, w, o);
        }
        if ((pfd.revents & (POLLHUP | POLLERR)) != 0) {
            return 0;
        }
    }
}
