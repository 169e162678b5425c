// clang-format off
#include "platform/xdg/icon_theme_name.h"

#include <fstream>
#include <sstream>

#include "platform/xdg/icon_theme.h"
#include "platform/xdg/xdg_key_file.h"
// clang-format on

namespace velora::platform::xdg {

namespace {

// Gives the whole file as text. An empty file gives an empty string, not none, which then simply
// holds no keys.
std::optional<std::string> read_config(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<std::string> setting_in(const std::string& path, std::string_view group,
                                      const std::string& key) {
    auto text = read_config(path);
    if (!text) {
        return std::nullopt;
    }
    auto values = read_key_file_group(*text, group);
    auto it = values.find(key);
    // The name will be joined into folder paths, so an empty value or one like "../x" counts as
    // not set and the caller moves on to its next source.
    if (it == values.end() || !is_plain_file_name(it->second)) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace

std::string choose_icon_theme(const std::optional<std::string>& from_xsettings,
                              const std::string& config_home) {
    if (from_xsettings && is_plain_file_name(*from_xsettings)) {
        return *from_xsettings;
    }
    // With an empty folder the joined paths would start at the root, as in
    // "/gtk-3.0/settings.ini".
    if (!config_home.empty()) {
        // The first usable name wins: a gtk-3.0 file without the key, or with "a/b" as its value,
        // still lets gtk-4.0 answer.
        for (const char* gtk : {"/gtk-3.0/settings.ini", "/gtk-4.0/settings.ini"}) {
            if (auto name = setting_in(config_home + gtk, "Settings", "gtk-icon-theme-name")) {
                return *name;
            }
        }
        if (auto name = setting_in(config_home + "/kdeglobals", "Icons", "Theme")) {
            return *name;
        }
    }
    return "hicolor";
}

}  // namespace velora::platform::xdg
