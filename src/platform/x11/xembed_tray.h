// The tray icon where no StatusNotifierHost runs: an XEmbed icon window docked into the system tray
// that owns _NET_SYSTEM_TRAY_S<screen>. It docks again when a tray manager (re)appears, and turns
// button releases into the tray events (X has no double-click event: a second left release within
// the double-click time becomes the double-click sequence).
// Leaves out: balloon messages.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sni/tray_parts.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_xlib.h"

namespace velora::platform::x11 {

class XEmbedTray {
  public:
    struct Handlers {
        std::function<void(sni::TrayClick, int x, int y)> click;
        std::function<std::uint64_t()> now_ms;
        unsigned double_click_ms = 400;
    };

    XEmbedTray(XConnection& x, Handlers handlers, std::vector<sni::TrayPixmap> icons);
    ~XEmbedTray();
    XEmbedTray(const XEmbedTray&) = delete;
    XEmbedTray& operator=(const XEmbedTray&) = delete;

    // True while a tray manager holds our icon.
    bool docked() const { return docked_; }
    ::Window window() const { return window_; }

    // Offers an event from the pump; true when it was ours.
    bool handle_event(const XEvent& event);

  private:
    void try_dock();
    void paint();
    const sni::TrayPixmap* best_icon(int size) const;

    XConnection& x_;
    Handlers handlers_;
    std::vector<sni::TrayPixmap> icons_;
    Atom selection_ = None;
    ::Window manager_ = None;
    ::Window window_ = None;
    Visual* visual_ = nullptr;
    int depth_ = 0;
    Colormap colormap_ = None;
    bool docked_ = false;
    int width_ = 22;
    int height_ = 22;
    std::uint64_t last_release_ms_ = 0;
    bool have_last_release_ = false;
};

}  // namespace velora::platform::x11
