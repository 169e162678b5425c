/*
 * Keeps the notification-area icon tied to one dock window, remembered in `tray_window` after a
 * successful add. Later tip changes and removal go to that window and do nothing on the desktop
 * while none is recorded.
 */
#include "ui/tray_icon.h"

#include <string_view>

#include "config/ui_text.h"
#include "text/utf.h"

namespace velora {

std::string cut_tray_tip(std::string_view tip) {
    std::u16string wide = utf8_to_utf16(tip);
    if (wide.size() <= kTrayTipLimit) {
        return std::string(tip);
    }
    std::size_t keep = kTrayTipLimit;
    // Never end on the first half of a surrogate pair.
    if (wide[keep - 1] >= 0xD800 && wide[keep - 1] <= 0xDBFF) {
        --keep;
    }
    wide.resize(keep);
    return utf16_to_utf8(wide);
}

std::string tray_tip(std::optional<Language> language) {
    return cut_tray_tip(ui_text(language).tray_tip);
}

void add_tray_icon(AppState& state, platform::DockWindowId window) {
    if (state.desktop.add_tray_icon(window, tray_tip(state.settings.language))) {
        state.tray_window = window;
    }
}

void set_tray_tip(AppState& state, std::optional<Language> language) {
    if (state.tray_window.has_value()) {
        state.desktop.set_tray_tip(*state.tray_window, tray_tip(language));
    }
}

void remove_tray_icon(AppState& state) {
    if (state.tray_window.has_value()) {
        state.desktop.remove_tray_icon(*state.tray_window);
    }
    state.tray_window.reset();
}

}  // namespace velora
