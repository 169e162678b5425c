#include "media/title_matching.h"

#include <cstddef>
#include <tuple>
#include <utility>

#include "text/case.h"
#include "text/classes.h"
#include "text/utf.h"

namespace velora {
namespace {

constexpr std::string_view kExeSuffix = ".exe";

// to_lower(text) == lowered, without building to_lower(text) while the text is ASCII. An ASCII byte
// lower-cases to one byte whatever surrounds it, so the texts align at their ends; paths that
// differ mostly differ in the file name, so the walk starts there.
bool lower_equals(std::string_view text, std::string_view lowered) {
    for (std::size_t back = 1; back <= text.size(); ++back) {
        const char c = text[text.size() - back];
        if (!is_ascii(c)) {
            return to_lower(text) == lowered;
        }
        if (back > lowered.size() || ascii_lower(c) != lowered[lowered.size() - back]) {
            return false;
        }
    }
    return text.size() == lowered.size();
}

// Titles and ids seldom have blanks at their ends; the Unicode tables are asked only when an end
// is not plainly ASCII.
std::string_view trim_fast(std::string_view s) {
    const auto plain = [](char c) { return is_ascii(c) && c != ' ' && (c < '\t' || c > '\r'); };
    if (s.empty() || (plain(s.front()) && plain(s.back()))) {
        return s;
    }
    return trim(s);
}

std::string lower_trimmed(std::string_view s) {
    return to_lower(trim_fast(s));
}

std::size_t char_count(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < s.size(); ++count) {
        decode_utf8(s, pos);
    }
    return count;
}

bool contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

// Drops a final ".exe" (exact bytes) from a text longer than 3 bytes.
std::string_view without_exe(std::string_view s) {
    if (s.size() > 3 && s.ends_with(kExeSuffix)) {
        s.remove_suffix(kExeSuffix.size());
    }
    return s;
}

// The media title and artist of one match, lower-cased once for every window compared.
struct TitleQuery {
    std::string title;
    std::string artist;
    bool title_usable = false;
    bool artist_usable = false;

    TitleQuery(std::string_view t, std::string_view a) : title(lower_trimmed(t)), artist(lower_trimmed(a)) {
        title_usable = char_count(title) >= 2;
        artist_usable = char_count(artist) >= 2 && artist != "unknown artist";
    }

    int score(std::string_view text) const {
        const std::string lowered = lower_trimmed(text);
        if (lowered.empty()) {
            return 0;
        }
        if (title_usable && contains(lowered, title)) {
            return 2;
        }
        if (artist_usable && contains(lowered, artist)) {
            return 1;
        }
        return 0;
    }
};

// Greater is better; z_index is unique within a survey, so two windows never tie.
auto ranking_key(const WindowInfo& w, const TitleQuery& query) {
    return std::make_tuple(query.score(w.title), !w.minimized, w.foreground, ~w.z_index);
}

// The best window among `windows` (every one, or those at `positions`) that `matcher` accepts.
template <typename Visit>
std::optional<WindowInfo> best_among(Visit&& visit, std::string_view title, std::string_view artist,
                                     const WindowMatcher& matcher) {
    const TitleQuery query(title, artist);
    const WindowInfo* best = nullptr;
    decltype(ranking_key(std::declval<const WindowInfo&>(), query)) best_key{};
    visit([&](const WindowInfo& w) {
        if (!matcher.matches(w)) {
            return;
        }
        auto key = ranking_key(w, query);
        if (best == nullptr || key > best_key) {
            best = &w;
            best_key = key;
        }
    });
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

std::optional<WindowInfo> best_window(const std::vector<WindowInfo>& windows, std::string_view title,
                                      std::string_view artist, const WindowMatcher& matcher) {
    return best_among(
        [&](const auto& consider) {
            for (const auto& w : windows) {
                consider(w);
            }
        },
        title, artist, matcher);
}

}  // namespace

int title_score(std::string_view t, std::string_view title, std::string_view artist) {
    return TitleQuery(title, artist).score(t);
}

std::string_view path_file_name(std::string_view path) {
    // A plain backward walk: find_last_of scans its whole set once per byte.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (path[i - 1] == '\\' || path[i - 1] == '/') {
            return path.substr(i);
        }
    }
    return path;
}

std::string lowercase_path_file_name(std::string_view path) {
    return to_lower(path_file_name(path));
}

std::string exe_stem(std::string_view path) {
    return std::string(without_exe(lowercase_path_file_name(path)));
}

WindowMatcher::WindowMatcher(const std::optional<std::string>& exe_path,
                             const std::optional<std::string>& aumid) {
    if (exe_path) {
        by_ = By::ExePath;
        wanted_ = to_lower(*exe_path);
        return;
    }
    if (!aumid) {
        return;
    }
    by_ = By::Aumid;
    wanted_ = lower_trimmed(*aumid);
    packaged_ = contains(wanted_, "!");
    const std::string_view stem = without_exe(wanted_);
    stem_size_ = stem.size();
    stem_with_exe_ = std::string(stem) + std::string(kExeSuffix);
    stem_keeps_exe_ = without_exe(stem) != stem;
}

bool WindowMatcher::matches(const WindowInfo& w) const {
    if (by_ == By::ExePath) {
        return lower_equals(w.exe_path, wanted_);
    }
    if (by_ == By::Nothing || wanted_.empty()) {
        return false;
    }
    const std::string_view window_id = trim_fast(w.aumid);
    if (lower_equals(window_id, wanted_)) {
        return true;
    }
    // A packaged application's id names no executable; only its own id matches it.
    if (packaged_) {
        return false;
    }
    const std::string_view file_name = path_file_name(w.exe_path);
    return lower_equals(file_name, wanted_) || stem_is(file_name) ||
           (!window_id.empty() && stem_is(window_id));
}

// without_exe(to_lower(text)) == the id's stem, without lower-casing `text` into a new string.
bool WindowMatcher::stem_is(std::string_view text) const {
    return lower_equals(text, stem_with_exe_) ||
           (!stem_keeps_exe_ && lower_equals(text, std::string_view(wanted_).substr(0, stem_size_)));
}

bool aumid_matches_window(std::string_view id, const WindowInfo& w) {
    return WindowMatcher::for_aumid(id).matches(w);
}

std::optional<WindowInfo> match_window_by_exe(const std::vector<WindowInfo>& windows, std::string_view path,
                                              std::string_view title, std::string_view artist) {
    return best_window(windows, title, artist, WindowMatcher::for_exe_path(path));
}

std::optional<WindowInfo> match_window_by_aumid(const std::vector<WindowInfo>& windows, std::string_view id,
                                                std::string_view title, std::string_view artist) {
    return best_window(windows, title, artist, WindowMatcher::for_aumid(id));
}

std::optional<WindowInfo> match_item_window(const std::vector<WindowInfo>& windows, const MediaItem& item) {
    const bool has_title = item.state != PlaybackState::NonMedia;
    return best_window(windows, has_title ? std::string_view(item.title) : std::string_view(),
                       has_title ? std::string_view(item.artist) : std::string_view(),
                       WindowMatcher(item.exe_path, item.aumid));
}

std::optional<WindowInfo> best_of_candidates(const std::vector<WindowInfo>& windows,
                                             std::span<const std::uint32_t> positions, std::string_view title,
                                             std::string_view artist, const WindowMatcher& matcher) {
    return best_among(
        [&](const auto& consider) {
            for (const std::uint32_t i : positions) {
                consider(windows[i]);
            }
        },
        title, artist, matcher);
}

std::string normalize_tab_title(std::string_view name) {
    std::string n = lower_trimmed(name);
    const std::size_t marker = n.find(memory_usage_marker);
    if (marker != std::string::npos) {
        // Trimmed as well, so that blanks before the marker cannot hide a suffix.
        n = std::string(trim(std::string_view(n).substr(0, marker)));
    }
    for (const std::string_view suffix : browser_title_suffixes) {
        if (n.ends_with(suffix)) {
            n = std::string(trim(std::string_view(n).substr(0, n.size() - suffix.size())));
        }
    }
    return n;
}

int tab_level(std::string_view name, std::string_view title, std::string_view artist) {
    const int score = title_score(name, title, artist);
    if (score == 2) {
        return 2;
    }
    const std::string n = normalize_tab_title(name);
    const std::string m = lower_trimmed(title);
    if (char_count(n) >= 3 && char_count(m) >= 3 && (contains(n, m) || contains(m, n))) {
        return 2;
    }
    return score;
}

}  // namespace velora
