// The X connection of the UI thread: the display, the screen's root, interned atoms, the 32-bit
// ARGB visual the dock windows use, and which extensions the server offers.
// Leaves out: anything per window (x11_dock_window) and the tray (sni_tray, xembed_tray).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/x11/x11_xlib.h"
#include "text/peer_text.h"

namespace velora::platform::x11 {

struct DisplayCloser {
    void operator()(Display* d) const noexcept {
        if (d != nullptr) {
            XCloseDisplay(d);
        }
    }
};
using UniqueDisplay = std::unique_ptr<Display, DisplayCloser>;

// Whether a connection asks for the root window's events (work area, DPI and screen changes).
// Only a connection whose events are read may: Xlib keeps every event that arrives until it is
// read, so a connection that only makes requests (the window survey, window icons) would gather
// each root property change of the session for as long as the program runs.
enum class RootEvents { Watch, Ignore };

// The most of another client's property read at once, in the 32-bit units GetProperty counts
// (64 KiB): window lists of thousands of windows, resource databases and settings fit; a property
// written to be huge costs no more than this.
inline constexpr long kPropertyReadUnits = 1L << 14;
// Texts (titles, class and application names): the text cap and a unit more, so that the cut of
// the text itself, at a character, is the reader's.
inline constexpr long kTextPropertyUnits = static_cast<long>(kPeerTextMaxBytes / 4) + 1;

class XConnection {
  public:
    // None when no X display can be opened.
    static std::unique_ptr<XConnection> open(const char* display_name = nullptr,
                                             RootEvents root_events = RootEvents::Watch);
    static std::unique_ptr<XConnection> open(RootEvents root_events) { return open(nullptr, root_events); }
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    Display* display() const { return display_.get(); }
    int screen() const { return screen_; }
    ::Window root() const { return root_; }
    int fd() const { return ConnectionNumber(display_.get()); }

    Atom atom(std::string_view name);

    // The 32-bit TrueColor visual with an alpha channel, and its colormap; null when the server has none.
    Visual* argb_visual() const { return argb_visual_; }
    Colormap argb_colormap() const { return argb_colormap_; }
    int argb_depth() const { return argb_visual_ != nullptr ? 32 : DefaultDepth(display_.get(), screen_); }

    bool has_shm() const { return has_shm_; }
    bool has_randr() const { return has_randr_; }
    int randr_event_base() const { return randr_event_base_; }

    // A property of the root or of a window, as raw bytes (format-32 items are longs, as Xlib returns them).
    struct Property {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        std::string bytes;
        unsigned long bytes_after = 0;  // what the server holds beyond the part read
    };
    // At most `max_longs` 32-bit units are read: another client sets the property, and the server
    // would send all of it. Asking for 0 units reads nothing and gives the size in `bytes_after`.
    bool get_property(::Window w, Atom property, Atom type, Property& out,
                      long max_longs = kPropertyReadUnits);

    // Errors from asynchronous requests are recorded, not fatal. Sync and read the last error code
    // this connection received (another connection's errors stay its own).
    int sync_and_take_error();

  private:
    XConnection(UniqueDisplay display, RootEvents root_events);
    void find_argb_visual();
    // Routes the display's protocol errors into last_error_ (see the .cpp).
    void take_errors_here();
    friend struct ConnectionErrors;

    // Before the display: errors still arriving while it closes land in a live member.
    std::atomic<int> last_error_{0};
    UniqueDisplay display_;
    int screen_ = 0;
    ::Window root_ = 0;
    Visual* argb_visual_ = nullptr;
    Colormap argb_colormap_ = 0;
    bool has_shm_ = false;
    bool has_randr_ = false;
    int randr_event_base_ = 0;
    // Looked up by any string view without making a string of it (the survey asks names per window).
    struct AtomNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, Atom, AtomNameHash, std::equal_to<>> atoms_;
};

}  // namespace velora::platform::x11
