// The window survey of one poll indexed by the keys the matchers compare: every entry and every
// media session of the poll asks for its windows, and walking the whole survey for each of them
// made a poll grow with entries times windows. Each window's path, file name, stem and id are
// lower-cased once when the index is built; a question looks up its candidates by key and ranks
// only those. The answers are exactly those of the matchers in title_matching.h, which still
// decide every candidate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/media_item.h"
#include "media/window_info.h"

namespace velora {

class WindowIndex {
  public:
    // `windows` must outlive the index and stay unchanged while it is used.
    explicit WindowIndex(const std::vector<WindowInfo>& windows);

    // As match_window_by_exe, match_window_by_aumid and match_item_window over the indexed list.
    std::optional<WindowInfo> by_exe(std::string_view path, std::string_view title, std::string_view artist) const;
    std::optional<WindowInfo> by_aumid(std::string_view id, std::string_view title, std::string_view artist) const;
    std::optional<WindowInfo> for_item(const MediaItem& item) const;

    const std::vector<WindowInfo>& windows() const { return windows_; }

  private:
    using Bucket = std::vector<std::uint32_t>;  // positions in the survey, ascending
    using Buckets = std::unordered_map<std::string, Bucket>;

    std::vector<std::uint32_t> aumid_candidates(std::string_view id) const;

    const std::vector<WindowInfo>& windows_;
    Buckets by_path_;        // the whole path, lower-cased
    Buckets by_file_name_;   // the file name, lower-cased
    Buckets by_file_stem_;   // the file name, lower-cased, without a final ".exe"
    Buckets by_aumid_;       // the window's own id, trimmed and lower-cased
    Buckets by_aumid_stem_;  // the same without a final ".exe"
};

}  // namespace velora
