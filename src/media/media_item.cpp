#include "media/media_item.h"

#include <algorithm>

#include "text/case.h"

namespace velora {

int snapshot_rank(PlaybackState state) {
    switch (state) {
        case PlaybackState::Video:
            return 0;
        case PlaybackState::Audio:
            return 1;
        case PlaybackState::NonMedia:
            return 2;
        case PlaybackState::Paused:
            return 3;
    }
    // A byte that names no state (a corrupted value) sorts last rather than anywhere.
    return 4;
}

const MediaItem* find_item(std::span<const MediaItem> items, std::string_view key) {
    const auto it =
        std::find_if(items.begin(), items.end(), [key](const MediaItem& item) { return item.key == key; });
    return it == items.end() ? nullptr : &*it;
}

MediaItem* find_item(MediaSnapshot& items, std::string_view key) {
    return const_cast<MediaItem*>(find_item(std::span<const MediaItem>(items), key));
}

namespace {

// The three steps of the snapshot order, over an already lower-cased name. std::string compares
// as unsigned bytes (char_traits<char>::lt), which is the UTF-8 byte order; a proper prefix sorts
// first.
bool ordered_before(const MediaItem& a, const std::string& lower_name_a, const MediaItem& b,
                    const std::string& lower_name_b) {
    const int rank_a = snapshot_rank(a.state);
    const int rank_b = snapshot_rank(b.state);
    if (rank_a != rank_b) {
        return rank_a < rank_b;
    }
    if (const int c = lower_name_a.compare(lower_name_b); c != 0) {
        return c < 0;
    }
    return a.key.compare(b.key) < 0;
}

}  // namespace

bool snapshot_less(const MediaItem& a, const MediaItem& b) {
    return ordered_before(a, to_lower(a.name), b, to_lower(b.name));
}

void sort_snapshot(MediaSnapshot& items) {
    // Lower-case each name once instead of once per comparison.
    std::vector<std::pair<std::string, MediaItem*>> order;
    order.reserve(items.size());
    for (MediaItem& item : items) {
        order.emplace_back(to_lower(item.name), &item);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return ordered_before(*a.second, a.first, *b.second, b.first);
    });
    MediaSnapshot sorted;
    sorted.reserve(items.size());
    for (auto& entry : order) {
        sorted.push_back(std::move(*entry.second));
    }
    items = std::move(sorted);
}

std::string exe_key(std::string_view exe_path) {
    std::string key(kExeKeyPrefix);
    key += to_lower(exe_path);
    return key;
}

std::string aumid_key(std::string_view aumid) {
    std::string key(kAumidKeyPrefix);
    key += to_lower(aumid);
    return key;
}

}  // namespace velora
