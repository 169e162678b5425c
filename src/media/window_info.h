// One top-level window a user could switch to, as the survey found it.
#pragma once

#include <cstdint>
#include <string>

#include "media/media_item.h"

namespace velora {

struct WindowInfo {
    std::string aumid;     // trimmed; empty when the window has none
    std::string exe_path;  // of the window's process, letter case kept
    std::string title;
    WindowHandle window = 0;
    ScreenRect rect;            // all 0 when it could not be read
    std::int64_t area = 0;      // max(width, 0) * max(height, 0)
    std::uint64_t z_index = 0;  // position in the survey: 0 is the topmost accepted window
    bool minimized = false;
    bool foreground = false;  // was the foreground window when the survey started
    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

}  // namespace velora
