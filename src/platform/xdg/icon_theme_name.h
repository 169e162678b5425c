// Which icon theme the desktop uses: the settings manager's Net/IconThemeName (GNOME, XFCE, MATE
// and others publish it over XSETTINGS; read by the X11 backend, see platform/x11/xsettings.h),
// else the GTK settings file, else KDE's kdeglobals, else "hicolor", the theme every other one
// falls back to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velora::platform::xdg {

// The theme to use given the settings manager's answer and the user's configuration folder
// ($XDG_CONFIG_HOME): gtk-3.0/settings.ini, gtk-4.0/settings.ini (gtk-icon-theme-name), then
// kdeglobals ([Icons] Theme). Names that are not plain folder names are passed over.
std::string choose_icon_theme(const std::optional<std::string>& from_xsettings,
                              const std::string& config_home);

}  // namespace velora::platform::xdg
