// Twenty media items as several benchmarks take them in: mixed states, names that sort out of
// arrival order, volumes, and windows spread across the first display.
#pragma once

#include <string>
#include <utility>

#include "media/media_item.h"

namespace velora::bench {

inline MediaSnapshot twenty_items() {
    MediaSnapshot items;
    const PlaybackState states[] = {PlaybackState::Audio, PlaybackState::Video, PlaybackState::Paused,
                                    PlaybackState::NonMedia};
    for (int i = 0; i < 20; ++i) {
        MediaItem m;
        m.key = "exe:c:\\program files\\app" + std::to_string(i) + "\\app.exe";
        m.name = (i % 3 == 0 ? "Media Player " : "browser ") + std::to_string((i * 7) % 20);
        m.title = "Track " + std::to_string(i);
        m.state = states[i % 4];
        m.volume = 0.5F;
        m.has_volume = true;
        m.window_rect = ScreenRect{100 * i, 100, 100 * i + 800, 700};
        items.push_back(std::move(m));
    }
    return items;
}

}  // namespace velora::bench
