/*
 * Builds a fixed snapshot of one video, one audio and one paused entry, checking the disk only for
 * the executables of the first and last. One helper fills the fields the entries have in common.
 * The list is returned as built, without sorting.
 */
#include "media/demo_sessions.h"

#include <array>
#include <string_view>

namespace velora {

namespace {

constexpr std::array<std::string_view, 2> kEdgeCandidates = {
    "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
    "C:\\Program Files\\Microsoft\\Edge\\Application\\msedge.exe",
};

constexpr std::array<std::string_view, 2> kVlcCandidates = {
    "C:\\Program Files\\VideoLAN\\VLC\\vlc.exe",
    "C:\\Program Files (x86)\\VideoLAN\\VLC\\vlc.exe",
};

// Tries the paths in array order, so the earlier one wins when both exist; none when neither does.
std::optional<std::string> first_existing(const platform::System& system,
                                          const std::array<std::string_view, 2>& candidates) {
    for (std::string_view candidate : candidates) {
        if (system.path_exists(candidate)) {
            return std::string(candidate);
        }
    }
    return std::nullopt;
}

// Fields not set here keep their defaults, so an entry has no window, aumid or cover and offers no
// track skip.
MediaItem demo_item(std::string_view key, std::string_view name, std::string_view title,
                    std::string_view artist, std::optional<std::string> exe_path, float volume,
                    PlaybackState state) {
    MediaItem item;
    item.key = std::string(key);
    item.name = std::string(name);
    item.title = std::string(title);
    item.artist = std::string(artist);
    item.exe_path = std::move(exe_path);
    item.volume = volume;
    item.muted = false;
    item.controllable = true;
    item.has_volume = true;
    item.state = state;
    return item;
}

}  // namespace

MediaSnapshot demo_sessions(const platform::System& system) {
    MediaSnapshot items;
    items.reserve(3);
    // Video, Audio and Paused have ranks 0, 1 and 3, so the entries already stand in snapshot
    // order; a new one must be placed by rank.
    items.push_back(demo_item("demo:edge", "Microsoft Edge", "星际穿越 · 官方预告片", "YouTube",
                              first_existing(system, kEdgeCandidates), 0.82F, PlaybackState::Video));
    items.push_back(demo_item("demo:spotify", "Spotify", "Cornfield Chase", "Hans Zimmer", std::nullopt,
                              0.64F, PlaybackState::Audio));
    items.push_back(demo_item("demo:vlc", "VLC media player", "The Matrix (1999)", "本地视频",
                              first_existing(system, kVlcCandidates), 0.45F, PlaybackState::Paused));
    return items;
}

}  // namespace velora
