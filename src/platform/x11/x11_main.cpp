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
#include "platform/posix/posix_system.h"
#include "render/app_icon.h"
#include "render/popup_menu.h"
#include "render/present.h"

#include "platform/mpris/mpris_sessions.h"
#include "platform/pulse/pulse_sessions.h"
#include "platform/x11/ewmh_window_source.h"
#include "platform/x11/no_tab_automation.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_icon_source.h"
// clang-format on

namespace {

using velora::platform::Bitmap;
using velora::platform::cairo::CairoCanvasFactory;

std::vector<velora::platform::sni::TrayPixmap> tray_pixmaps(CairoCanvasFactory& canvases) {
    std::vector<velora::platform::sni::TrayPixmap> out;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        Bitmap bmp = velora::platform::blank_bitmap(size, size);
        if (auto canvas = canvases.open(bmp, 1.0F)) {
            velora::draw_app_icon(*canvas, static_cast<float>(size));
            canvas->flush();
        }
        velora::platform::sni::TrayPixmap p;
        p.width = size;
        p.height = size;
        // The tray protocols take straight alpha.
        for (std::uint32_t px : bmp.pixels) {
            std::uint32_t a = px >> 24;
            if (a == 0) {
                p.argb.push_back(0);
                continue;
            }
            auto un = [&](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            p.argb.push_back(a << 24 | un(px >> 16 & 0xFF) << 16 | un(px >> 8 & 0xFF) << 8 | un(px & 0xFF));
        }
        out.push_back(std::move(p));
    }
    return out;
}

velora::platform::x11::MenuPicture paint_menu(CairoCanvasFactory& canvases,
                                              std::span<const velora::platform::MenuEntry> entries,
                                              int highlighted, float scale) {
    velora::PopupMenuLayout layout = velora::layout_popup_menu(entries);
    velora::platform::x11::MenuPicture picture;
    picture.width = velora::bitmap_extent(layout.width, scale);
    picture.height = velora::bitmap_extent(layout.height, scale);
    Bitmap bmp = velora::platform::blank_bitmap(picture.width, picture.height);
    if (auto canvas = canvases.open(bmp, scale)) {
        velora::draw_popup_menu(*canvas, layout, entries, highlighted);
        canvas->flush();
    }
    picture.pixels = std::move(bmp.pixels);
    for (const auto& row : layout.rows) {
        picture.row_spans.emplace_back(static_cast<int>(row.y * scale),
                                       static_cast<int>((row.y + row.height) * scale));
    }
    return picture;
}

}  // namespace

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

    CairoCanvasFactory canvases;
    desktop.set_tray_icons(tray_pixmaps(canvases));
    desktop.set_menu_painter(
        [&canvases](std::span<const platform::MenuEntry> entries, int highlighted, float scale) {
            return paint_menu(canvases, entries, highlighted, scale);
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
    native.text_measure = canvases.text_measure();
    native.canvases = &canvases;
    return app_main(args, native);
}
