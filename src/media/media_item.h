// One application's entry as the monitor publishes it, and the ordered snapshot of all entries.
// Plain values: they cross from the monitor thread to the UI thread by move, and the UI copies
// single entries for activation threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/cover_art.h"
#include "platform/geometry.h"
#include "platform/window_handle.h"

namespace velora {

enum class PlaybackState : std::uint8_t {
    Audio = 0,     // a session plays, playback type not video
    Video = 1,     // a session plays video
    Paused = 2,    // a session is paused and the app makes no sustained sound
    NonMedia = 3,  // sustained sound that no playing session accounts for
};

// Position of a state in a snapshot: Video, Audio, NonMedia, Paused.
int snapshot_rank(PlaybackState state);

struct MediaItem {
    std::optional<WindowHandle> window;
    std::string key;
    std::string name;
    std::string title;
    std::string artist;
    std::optional<std::string> exe_path;
    std::optional<std::string> aumid;
    std::optional<ScreenRect> window_rect;
    float volume = 0.0F;
    bool muted = false;
    bool controllable = false;
    bool has_volume = false;
    PlaybackState state = PlaybackState::Audio;
    // Whether the media session offers a skip back or forward now; false without a session.
    bool can_previous = false;
    bool can_next = false;
    // The track's cover, shared and never changed once made; null without one. Entries compare it
    // by identity: the monitor hands out the same object for as long as the picture stays the same.
    CoverRef cover;

    // Field by field; volume by float comparison, so a NaN volume is never equal.
    friend bool operator==(const MediaItem&, const MediaItem&) = default;
};

using MediaSnapshot = std::vector<MediaItem>;

// The entry with this key, or none.
const MediaItem* find_item(std::span<const MediaItem> items, std::string_view key);
MediaItem* find_item(MediaSnapshot& items, std::string_view key);

// Snapshot order: state rank, then lowercase(name) bytes, then key bytes.
bool snapshot_less(const MediaItem& a, const MediaItem& b);
void sort_snapshot(MediaSnapshot& items);

// Identity keys.
inline constexpr std::string_view kExeKeyPrefix = "exe:";
inline constexpr std::string_view kAumidKeyPrefix = "aumid:";
inline constexpr std::string_view kDemoKeyPrefix = "demo:";
std::string exe_key(std::string_view exe_path);  // "exe:" + full lowercase
std::string aumid_key(std::string_view aumid);   // "aumid:" + full lowercase

}  // namespace velora
