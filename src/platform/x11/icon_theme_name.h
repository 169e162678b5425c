// Which icon theme the desktop uses: the settings manager's Net/IconThemeName (GNOME, XFCE, MATE
// and others publish it over XSETTINGS), else the GTK settings file, else KDE's kdeglobals, else
// "hicolor", the theme every other one falls back to.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velora::platform::x11 {

class XConnection;

// A string setting out of an _XSETTINGS_SETTINGS property value; none when the setting is absent,
// not a string, or the blob is damaged.
std::optional<std::string> xsettings_string(std::string_view blob, std::string_view name);

// Net/IconThemeName from the screen's settings manager, when one runs.
std::optional<std::string> xsettings_icon_theme(XConnection& x);

// The theme to use given the settings manager's answer and the user's configuration folder
// ($XDG_CONFIG_HOME): gtk-3.0/settings.ini, gtk-4.0/settings.ini (gtk-icon-theme-name), then
// kdeglobals ([Icons] Theme). Names that are not plain folder names are passed over.
std::string choose_icon_theme(const std::optional<std::string>& from_xsettings,
                              const std::string& config_home);

}  // namespace velora::platform::x11
