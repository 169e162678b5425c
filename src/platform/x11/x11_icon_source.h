// App icons on an X11 desktop: the freedesktop lookup (platform/xdg) in the theme the settings
// manager names, with the windows' own _NET_WM_ICON pictures as the last answer.
#pragma once

#include <memory>

#include "platform/xdg/xdg_icon_source.h"

namespace velora::platform::x11 {

// The process environment, the settings manager's theme and the windows of the default display;
// without a display only the files on disk answer.
std::unique_ptr<xdg::XdgIconSource> desktop_icon_source();

}  // namespace velora::platform::x11
