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

std::string lower_trimmed(std::string_view s) {
    return to_lower(trim(s));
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

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Drops a final ".exe" (exact bytes) from a text longer than 3 bytes.
std::string_view without_exe(std::string_view s) {
    if (s.size() > 3 && ends_with(s, kExeSuffix)) {
        s.remove_suffix(kExeSuffix.size());
    }
    return s;
}

std::string_view path_file_name(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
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

template <typename Accept>
std::optional<WindowInfo> best_window(const std::vector<WindowInfo>& windows, std::string_view title,
                                      std::string_view artist, Accept accept) {
    const TitleQuery query(title, artist);
    const WindowInfo* best = nullptr;
    decltype(ranking_key(std::declval<const WindowInfo&>(), query)) best_key{};
    for (const auto& w : windows) {
        if (!accept(w)) {
            continue;
        }
        auto key = ranking_key(w, query);
        if (best == nullptr || key > best_key) {
            best = &w;
            best_key = key;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

}  // namespace

int title_score(std::string_view t, std::string_view title, std::string_view artist) {
    return TitleQuery(title, artist).score(t);
}

std::string lowercase_path_file_name(std::string_view path) {
    return to_lower(path_file_name(path));
}

std::string exe_stem(std::string_view path) {
    return std::string(without_exe(lowercase_path_file_name(path)));
}

bool aumid_matches_window(std::string_view id, const WindowInfo& w) {
    const std::string wanted = lower_trimmed(id);
    if (wanted.empty()) {
        return false;
    }
    const std::string window_id = lower_trimmed(w.aumid);
    if (wanted == window_id) {
        return true;
    }
    // A packaged application's id names no executable; only its own id matches it.
    if (contains(wanted, "!")) {
        return false;
    }
    const std::string_view stem = without_exe(wanted);
    return wanted == lowercase_path_file_name(w.exe_path) || stem == exe_stem(w.exe_path) ||
           (!window_id.empty() && stem == without_exe(window_id));
}

std::optional<WindowInfo> match_window_by_exe(const std::vector<WindowInfo>& windows, std::string_view path,
                                              std::string_view title, std::string_view artist) {
    const std::string wanted = to_lower(path);
    return best_window(windows, title, artist,
                       [&](const WindowInfo& w) { return to_lower(w.exe_path) == wanted; });
}

std::optional<WindowInfo> match_window_by_aumid(const std::vector<WindowInfo>& windows, std::string_view id,
                                                std::string_view title, std::string_view artist) {
    return best_window(windows, title, artist,
                       [&](const WindowInfo& w) { return aumid_matches_window(id, w); });
}

std::string normalize_tab_title(std::string_view name) {
    std::string n = lower_trimmed(name);
    const std::size_t marker = n.find(memory_usage_marker);
    if (marker != std::string::npos) {
        // Trimmed as well, so that blanks before the marker cannot hide a suffix.
        n = std::string(trim(std::string_view(n).substr(0, marker)));
    }
    for (const std::string_view suffix : browser_title_suffixes) {
        if (ends_with(n, suffix)) {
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
