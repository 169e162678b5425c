// App icons on a freedesktop desktop: the application's desktop entry (found by executable or by
// id) names its icon, which is an image file or a name in the icon themes; an application without
// one may still have a theme icon named after it, and last its window's own icon.
// The desktop entries are read once, on the first lookup; each later lookup only tests a few
// dozen file names, so the UI thread never waits long (and the core asks once per application).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/icon_source.h"
#include "platform/xdg/desktop_entry_index.h"
#include "platform/xdg/icon_theme.h"

namespace velora::platform::xdg {

// Where desktop entries and icons live, in precedence order.
struct XdgIconLocations {
    std::vector<std::string> application_dirs;  // $XDG_DATA_HOME/applications, $XDG_DATA_DIRS/applications
    std::vector<std::string> icon_dirs;         // $HOME/.icons, $XDG_DATA_HOME/icons, $XDG_DATA_DIRS/icons
    std::vector<std::string> pixmap_dirs;       // /usr/share/pixmaps
    std::string config_home;                    // $XDG_CONFIG_HOME, for the theme setting
    friend bool operator==(const XdgIconLocations&, const XdgIconLocations&) = default;
};

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The folders from HOME, XDG_DATA_HOME, XDG_DATA_DIRS and XDG_CONFIG_HOME with the XDG defaults
// for unset, empty or relative values. A folder named twice is searched once.
XdgIconLocations xdg_icon_locations(const EnvironmentLookup& env);

class XdgIconSource final : public IconSource {
  public:
    // `windows` answers when nothing on disk does (the windows' own icons); it may be null.
    XdgIconSource(XdgIconLocations locations, std::string theme,
                  std::unique_ptr<IconSource> windows = nullptr);
    ~XdgIconSource() override;

    std::optional<Bitmap> icon_for_executable(std::string_view path) override;
    std::optional<Bitmap> icon_for_app_id(std::string_view app_id) override;

    const std::string& theme() const { return theme_; }

  private:
    const DesktopEntryIndex& entries();
    // An Icon= value: an absolute file path, or a theme icon name.
    std::optional<Bitmap> icon_named(std::string_view icon);

    XdgIconLocations locations_;
    std::string theme_;
    IconThemeLookup themes_;
    std::optional<DesktopEntryIndex> entries_;
    std::unique_ptr<IconSource> windows_;
};

}  // namespace velora::platform::xdg
