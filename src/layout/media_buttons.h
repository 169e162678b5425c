// The tile card's three media buttons and when each of them acts: previous and next as the media
// session offers them now, play/pause whenever a press on the tile would play or pause. A button
// that does not act is drawn dimmed, takes no hand cursor and does nothing when pressed.
#pragma once

#include "layout/hot_control.h"
#include "media/media_item.h"

namespace velora {

inline bool media_button_offered(const MediaItem& item, HotKind kind) {
    switch (kind) {
        case HotKind::PreviousTrack:
            return item.can_previous;
        case HotKind::PlayPause:
            return item.controllable;
        case HotKind::NextTrack:
            return item.can_next;
        default:
            return false;
    }
}

}  // namespace velora
