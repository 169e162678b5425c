// Tying applications and media titles to windows and browser tabs: how well a title matches, which
// windows belong to an executable or an application id, which of them is best, and how a tab name
// is cleaned of browser and site names. Pure text logic over survey lists; reentrant.
//
// Lower-casing here is full Unicode lower-casing; "characters" are Unicode scalar values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_item.h"
#include "media/window_info.h"

namespace velora {

// Browser and site names that end tab names, lower case, tried in this order, each once.
inline constexpr std::array<std::string_view, 15> browser_title_suffixes = {
    " - google chrome",   " \u2014 mozilla firefox",
    " - mozilla firefox", " - microsoft edge",
    " - youtube",         " - 抖音",
    " - douyin",          " - bilibili",
    " - 哔哩哔哩",        " - spotify",
    " | spotify",         " - netflix",
    " - twitch",          " - 网易云音乐",
    " - qq音乐",
};

// Chromium's tab hover text: the marker and the memory figure after it are cut.
inline constexpr std::string_view memory_usage_marker = " - 内存用量";

// 2 when `t` contains the media title (of at least 2 characters), 1 when it contains the artist (of
// at least 2 characters, not "unknown artist"), else 0; an empty `t` gives 0.
int title_score(std::string_view t, std::string_view title, std::string_view artist);

// Lower-cased file name of a path, without a final ".exe" when the name is longer than 3 bytes.
std::string exe_stem(std::string_view path);

// The text after the last "\" or "/" (the whole path when there is neither), as it stands and
// lower-cased.
std::string_view path_file_name(std::string_view path);
std::string lowercase_path_file_name(std::string_view path);

// Whether a window belongs to the application with this id: the same window id, or (for ids that
// are not of the packaged "family!app" form) the same executable name or stem.
bool aumid_matches_window(std::string_view id, const WindowInfo& w);

// Which windows belong to one application: with an executable path, the windows of that executable
// (paths compared lower-cased); else, with an application id, those `aumid_matches_window` accepts;
// else none. The path or id is lower-cased once, for every window compared.
class WindowMatcher {
  public:
    WindowMatcher(const std::optional<std::string>& exe_path, const std::optional<std::string>& aumid);
    static WindowMatcher for_exe_path(std::string_view path) { return {std::string(path), std::nullopt}; }
    static WindowMatcher for_aumid(std::string_view id) { return {std::nullopt, std::string(id)}; }

    bool matches(const WindowInfo& w) const;

  private:
    enum class By : std::uint8_t { Nothing, ExePath, Aumid };
    bool stem_is(std::string_view text) const;

    By by_ = By::Nothing;
    std::string wanted_;  // the lower-cased path, or the trimmed lower-cased id
    bool packaged_ = false;
    std::string stem_with_exe_;
    std::size_t stem_size_ = 0;  // the id without a final ".exe": wanted_'s first stem_size_ bytes
    // The stem itself ends with ".exe" (from "x.exe.exe"): a text equal to it loses that ending
    // and so differs.
    bool stem_keeps_exe_ = false;
};

// The best window of an executable (paths compared lower-cased), or none. Best: higher title
// score, then not minimised, then foreground, then nearer the top.
std::optional<WindowInfo> match_window_by_exe(const std::vector<WindowInfo>& windows, std::string_view path,
                                              std::string_view title, std::string_view artist);

// The same over the windows `aumid_matches_window` accepts.
std::optional<WindowInfo> match_window_by_aumid(const std::vector<WindowInfo>& windows, std::string_view id,
                                                std::string_view title, std::string_view artist);

// The best of an entry's windows (`WindowMatcher` over its path or id), ranked as above by its title
// and artist; sound that no session accounts for has no title to go by, so only the rest ranks.
std::optional<WindowInfo> match_item_window(const std::vector<WindowInfo>& windows, const MediaItem& item);

// The best of the windows at `positions` (ascending positions in `windows`) that `matcher`
// accepts, ranked as above: the same answer as the whole list gives when `positions` holds every
// window the matcher accepts (see WindowIndex).
std::optional<WindowInfo> best_of_candidates(const std::vector<WindowInfo>& windows,
                                             std::span<const std::uint32_t> positions, std::string_view title,
                                             std::string_view artist, const WindowMatcher& matcher);

// Lower-cased, trimmed tab name without the memory marker and the browser and site suffixes.
std::string normalize_tab_title(std::string_view name);

// 2 for a tab that shows the media title (directly, or once cleaned, by containment either way
// with at least 3 characters on both sides), 1 for one that shows only the artist, else 0.
int tab_level(std::string_view name, std::string_view title, std::string_view artist);

}  // namespace velora
