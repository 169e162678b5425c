// The Linux program: opens the X display, builds the X11 desktop, the POSIX system, the Cairo
// canvas and the live sources (PulseAudio, EWMH windows, MPRIS players), and runs start-up.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// clang-format off
// The core's headers come before X's: Xlib defines macros (None, Status, ...) that would rewrite
// names inside them.
#include "config/launch_at_sign_in.h"
#include "config/xdg_autostart_store.h"
#include "icons/icon_cache.h"
#include "main/app_main.h"
#include "main/informational_options.h"
#include "platform/cairo/cairo_canvas.h"
#include "platform/posix/idle_memory.h"
#include "platform/posix/posix_system.h"
#include "render/app_icon.h"
#include "render/popup_menu.h"

#include "platform/mpris/mpris_sessions.h"
#include "platform/pulse/pulse_sessions.h"
#include "platform/x11/ewmh_window_source.h"
#include "platform/x11/no_tab_automation.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_icon_source.h"
// clang-format on

int main(int argc, char** argv) {
    using namespace velora;
    // A peer's message of many megabytes (a player's 32 MB title) passes through the bus library's
    // buffers. glibc's sliding threshold serves the blocks after the first such one from a heap that
    // keeps what is freed; a fixed threshold maps each big block alone and unmaps it when freed
    // (measured: 88 MiB resident with a 32 MB title, 58 MiB with this, 24 MiB without the player).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // One malloc arena for every thread: each thread that allocates would otherwise get an arena of
    // its own (the monitor, the sound server's thread, the short-lived start-up and icon threads),
    // each keeping its touched pages after the thread is gone or idle (0.3 to 0.4 MB at rest). The
    // threads allocate a few times per poll, so they hardly ever meet on the arena's lock.
    mallopt(M_ARENA_MAX, 1);
    std::vector<std::string> args(argv, argv + argc);
    // Answered before the display is opened: --help works over ssh and in a console as well.
    if (auto text = informational_output(args)) {
        const bool written = std::fputs(text->c_str(), stdout) >= 0;
        return std::fflush(stdout) == 0 && written ? 0 : 1;
    }
    auto connection = platform::x11::XConnection::open();
    if (!connection) {
        const char* display = std::getenv("DISPLAY");
        std::fprintf(stderr, "velora-media-control: cannot open the X display %s; it needs an X11 session.\n",
                     display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)");
        return 1;
    }
    // Before any thread starts, so that only the UI thread ever reads these signals.
    platform::x11::X11Desktop desktop(std::move(connection));
    desktop.handle_termination_signals();

    platform::cairo::CairoCanvasFactory canvases;
    std::vector<platform::sni::TrayPixmap> tray_icons;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        tray_icons.push_back({size, size, straight_alpha(app_icon_bitmap(canvases, size))});
    }
    desktop.set_tray_icons(std::move(tray_icons));
    desktop.set_menu_painter(
        [&canvases](std::span<const platform::MenuEntry> entries, int highlighted, float scale) {
            PaintedMenu menu = paint_popup_menu(canvases, entries, highlighted, scale);
            return platform::x11::MenuPicture{menu.width, menu.height, std::move(menu.pixels),
                                              std::move(menu.row_spans)};
        });

    platform::posix::PosixSystem system;
    XdgAutostartStore autostart(system);

    auto icons = platform::x11::desktop_icon_source();
    NativePlatform native{desktop, system, {}, {}, {}, &autostart, icons.get()};
    native.monitor_platform = [] {
        MonitorPlatform p;
        p.audio = std::make_unique<platform::pulse::PulseAudioSource>();
        p.windows = platform::x11::EwmhWindowSource::open();
        p.media = std::make_unique<platform::mpris::MprisSessionSource>();
        return p;
    };
    native.activation_platform = [] {
        ActivationPlatform p;
        p.windows = platform::x11::EwmhWindowSource::open();
        p.automation = std::make_shared<platform::x11::NoTabAutomation>();
        return p;
    };
    native.release_idle_memory = [] { platform::posix::release_idle_memory(); };
    native.text_measure = canvases.text_measure();
    native.canvases = &canvases;
    return app_main(args, native);
}
