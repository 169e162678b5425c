// The icon an application's own top-level window carries in _NET_WM_ICON, for applications that
// have no desktop entry or theme icon. Windows are found in the window manager's _NET_CLIENT_LIST:
// by _NET_WM_PID and the process's executable, or by WM_CLASS / _GTK_APPLICATION_ID for an id.
// Uses a connection of its own, on the UI thread. Without a window manager there is no client
// list, and so no window icons.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "platform/bitmap.h"
#include "platform/icon_source.h"

namespace velora::platform::x11 {

class XConnection;

// The image of a _NET_WM_ICON value (items: width, height, width x height straight ARGB pixels,
// repeated) nearest to 256 pixels, preferring one of at least 48; premultiplied and shrunk to fit
// 256. Truncated or zero-sized images end the list; what came before them still counts.
std::optional<Bitmap> pick_net_wm_icon(std::span<const std::uint32_t> items);

class X11WindowIcons final : public IconSource {
  public:
    explicit X11WindowIcons(std::unique_ptr<XConnection> x);
    ~X11WindowIcons() override;

    std::optional<Bitmap> icon_for_executable(std::string_view path) override;
    std::optional<Bitmap> icon_for_app_id(std::string_view app_id) override;

  private:
    template <typename Matches>
    std::optional<Bitmap> first_window_icon(Matches matches);

    std::unique_ptr<XConnection> x_;
};

}  // namespace velora::platform::x11
