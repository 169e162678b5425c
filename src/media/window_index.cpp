/*
 * Files the position of each window under lower-cased keys, then answers a lookup in two steps:
 * collect the positions filed under the query's key, and let best_of_candidates choose among them
 * with a WindowMatcher built from the query as given. The constructor fills the buckets and the
 * lookups only read them. for_item reduces a media item to one of the two lookups.
 */
#include "media/window_index.h"

#include <algorithm>

#include "media/title_matching.h"
#include "text/case.h"
#include "text/classes.h"

namespace velora {
namespace {

std::string_view without_exe(std::string_view s) {
    // The test is case-sensitive, so callers pass lower-cased text: "player.exe" gives "player",
    // and a bare ".exe" gives an empty stem. The result is a view into the argument's storage.
    if (s.size() > 3 && s.ends_with(".exe")) {
        s.remove_suffix(4);
    }
    return s;
}

void add(std::unordered_map<std::string, std::vector<std::uint32_t>>& buckets, std::string_view key,
         std::uint32_t position) {
    buckets[std::string(key)].push_back(position);
}

void append(std::vector<std::uint32_t>& out,
            const std::unordered_map<std::string, std::vector<std::uint32_t>>& buckets, std::string_view key) {
    if (const auto it = buckets.find(std::string(key)); it != buckets.end()) {
        out.insert(out.end(), it->second.begin(), it->second.end());
    }
}

}  // namespace

WindowIndex::WindowIndex(const std::vector<WindowInfo>& windows) : windows_(windows) {
    for (std::uint32_t i = 0; i < windows.size(); ++i) {
        const WindowInfo& w = windows[i];
        add(by_path_, to_lower(w.exe_path), i);
        const std::string file_name = lowercase_path_file_name(w.exe_path);
        add(by_file_name_, file_name, i);
        add(by_file_stem_, without_exe(file_name), i);
        const std::string id = to_lower(trim(w.aumid));
        // A window with a blank id gets no id key, but can still be found by path, file name or
        // stem.
        if (!id.empty()) {
            add(by_aumid_, id, i);
            add(by_aumid_stem_, without_exe(id), i);
        }
    }
}

std::vector<std::uint32_t> WindowIndex::aumid_candidates(std::string_view id) const {
    std::vector<std::uint32_t> found;
    const std::string wanted = to_lower(trim(id));
    if (wanted.empty()) {
        return found;
    }
    append(found, by_aumid_, wanted);
    // An id with '!' is compared with whole ids only. Any other may name an executable:
    // "Player.exe" also collects windows whose file name is "player.exe" or whose file or id stem
    // is "player".
    if (wanted.find('!') == std::string::npos) {
        const std::string_view stem = without_exe(wanted);
        append(found, by_file_name_, wanted);
        append(found, by_file_stem_, stem);
        append(found, by_aumid_stem_, stem);
        // One window can be filed under several of these keys. Sorting first puts repeats side by
        // side for unique: 2, 0, 2 becomes 0, 2.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    return found;
}

std::optional<WindowInfo> WindowIndex::by_exe(std::string_view path, std::string_view title,
                                              std::string_view artist) const {
    std::vector<std::uint32_t> found;
    append(found, by_path_, to_lower(path));
    return best_of_candidates(windows_, found, title, artist, WindowMatcher::for_exe_path(path));
}

std::optional<WindowInfo> WindowIndex::by_aumid(std::string_view id, std::string_view title,
                                                std::string_view artist) const {
    return best_of_candidates(windows_, aumid_candidates(id), title, artist, WindowMatcher::for_aumid(id));
}

std::optional<WindowInfo> WindowIndex::for_item(const MediaItem& item) const {
    const bool has_title = item.state != PlaybackState::NonMedia;
    const std::string_view title = has_title ? std::string_view(item.title) : std::string_view();
    const std::string_view artist = has_title ? std::string_view(item.artist) : std::string_view();
    // A path settles the lookup: the id is not tried even when by_exe finds no window.
    if (item.exe_path) {
        return by_exe(*item.exe_path, title, artist);
    }
    if (item.aumid) {
        return by_aumid(*item.aumid, title, artist);
    }
    return std::nullopt;
}

}  // namespace velora
