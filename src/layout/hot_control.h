// The control under the pointer, as hit testing reports it and drawing reacts to it.
#pragma once

#include <cstdint>

namespace velora {

enum class HotKind : std::uint8_t {
    Nothing = 0,
    Body = 1,            // the dock body: dragging area
    Tile = 2,            // tile_index names the tile in the dock's tiles
    Panel = 3,           // inside an open panel or tile card, on no control
    Mute = 4,            // tile card: mute glyph
    Volume = 5,          // tile card: volume slider
    BringToFront = 6,    // tile card: bring-to-front button
    Opacity = 7,         // settings: idle opacity slider
    Autostart = 8,       // settings: launch-at-sign-in switch
    OrderSegment = 9,    // settings: icon order segment; segment 0 playback, 1 name, 2 color
    ScreenOnly = 10,     // settings: screen-only switch
    Done = 11,           // settings: Done button
    Close = 12,          // page: Close button
    Chinese = 13,        // page: Chinese button
    English = 14,        // page: English button
    PreviousTrack = 15,  // tile card's media row: previous track
    PlayPause = 16,      // tile card's media row: play or pause
    NextTrack = 17,      // tile card's media row: next track
};

// The tile card's own controls, the kinds that act on the card's entry.
inline bool is_card_control(HotKind kind) {
    return kind == HotKind::Mute || kind == HotKind::Volume || kind == HotKind::BringToFront ||
           kind == HotKind::PreviousTrack || kind == HotKind::PlayPause || kind == HotKind::NextTrack;
}

struct HotControl {
    HotKind kind = HotKind::Nothing;
    std::uint8_t segment = 0;
    std::uint64_t tile_index = 0;
    friend bool operator==(const HotControl&, const HotControl&) = default;
};

}  // namespace velora
