// What an application is called on its tile: from a table of well-known executables and ids, the
// shell's display name of the executable, or a tidied fragment of the path or id.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/window_source.h"

namespace velora {

using NameTableEntry = std::pair<std::string_view, std::string_view>;

// Lower-cased executable file name -> name (whole-name equality).
inline constexpr std::array<NameTableEntry, 4> known_executables = {{
    {"soundkeeper64.exe", "SoundKeeper"},
    {"firefox.exe", "Mozilla Firefox"},
    {"msedge.exe", "Microsoft Edge"},
    {"chrome.exe", "Google Chrome"},
}};

// Text contained in the lower-cased application id -> name; first hit in this order wins.
inline constexpr std::array<NameTableEntry, 9> known_app_ids = {{
    {"zunemusic", "媒体播放器"},
    {"zunevideo", "电影和电视"},
    {"windowsmediaplayer", "媒体播放器"},
    {"spotify", "Spotify"},
    {"netflix", "Netflix"},
    {"primevideo", "Prime Video"},
    {"disney", "Disney+"},
    {"musicbee", "MusicBee"},
    {"foobar", "foobar2000"},
}};

// Entry-point names of packaged applications that say nothing about the application (compared
// trimmed and ASCII lower-cased).
inline constexpr std::array<std::string_view, 6> generic_entry_points = {"app",   "run",     "main",
                                                                         "entry", "default", "application"};

// The same in every language.
inline constexpr std::string_view fallback_media_app_name = "媒体应用";
inline constexpr std::string_view fallback_unknown_app_name = "未知应用";

// lowercase(executable path) -> display name. Lives with the monitor thread and is never emptied
// while it runs, so the shell is asked once per executable.
using NameCache = std::unordered_map<std::string, std::string>;

// Separators "_" and "-" become spaces, white space is collapsed, the first character is upper-cased
// (all of its upper-case mapping); "媒体应用" when nothing is left.
std::string pretty_app_name(std::string_view fragment);

// The display name of an executable, through `name_cache`; `shell` supplies the shell's name.
std::string app_display_name(std::string_view path, NameCache& name_cache, platform::WindowSource& shell);

// The display name of a session tied to no executable, from its application id alone. Not cached.
std::string aumid_display_name(std::string_view id);

}  // namespace velora
