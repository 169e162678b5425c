// What a tray icon shows and reports, whichever protocol carries it: the StatusNotifierItem on the
// bus (sni_tray.h) or the XEmbed fallback of the X11 backend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velora::platform::sni {

struct TrayPixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;  // straight (not premultiplied) 0xAARRGGBB, row by row
};

struct TrayMenuEntry {
    int id = 0;  // 0 for a separator
    std::string label;
    bool enabled = true;
};

enum class TrayClick : std::uint8_t { LeftUp, LeftDoubleClick, ContextMenu };

}  // namespace velora::platform::sni
