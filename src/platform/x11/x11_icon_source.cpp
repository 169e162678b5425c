/*
 * Builds the icon lookup for the desktop from three parts: the XDG directories found through
 * environment variables, a theme name and the windows' own icons. One X connection serves the last
 * two: it answers the theme query first and then passes to the window icons, which own it from
 * there.
 */
#include "platform/x11/x11_icon_source.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window_icons.h"
#include "platform/x11/xsettings.h"
#include "platform/xdg/icon_theme_name.h"

namespace velora::platform::x11 {

std::unique_ptr<xdg::XdgIconSource> desktop_icon_source() {
    xdg::XdgIconLocations locations =
        xdg::xdg_icon_locations([](const char* name) -> std::optional<std::string> {
            const char* value = std::getenv(name);
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        });
    std::unique_ptr<XConnection> x = XConnection::open(RootEvents::Ignore);
    std::string theme =
        xdg::choose_icon_theme(x ? xsettings_icon_theme(*x) : std::nullopt, locations.config_home);
    std::unique_ptr<IconSource> windows;
    // Comes after the theme query, because the move leaves x empty.
    if (x) {
        windows = std::make_unique<X11WindowIcons>(std::move(x));
    }
    return std::make_unique<xdg::XdgIconSource>(std::move(locations), std::move(theme), std::move(windows));
}

}  // namespace velora::platform::x11
