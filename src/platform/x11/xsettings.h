// The desktop's settings manager over XSETTINGS (the _XSETTINGS_S<screen> selection owner and
// its _XSETTINGS_SETTINGS property), read for the icon theme the user chose.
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

}  // namespace velora::platform::x11
