// The notification-area icon: which dock window owns it and its tip in the current language.
#pragma once

#include <optional>
#include <string>

#include "config/settings.h"
#include "platform/dock_window.h"
#include "ui/app_state.h"

namespace velora {

// The system keeps at most 127 UTF-16 units of a tip.
inline constexpr std::size_t kTrayTipLimit = 127;

// English for English, Chinese otherwise (also before a language is chosen).
std::string tray_tip(std::optional<Language> language);
// `tip` cut to kTrayTipLimit UTF-16 units, never ending on half a surrogate pair.
std::string cut_tray_tip(std::string_view tip);

// On success the window becomes `tray_window`; a failure records nothing (the next rebuild retries).
void add_tray_icon(AppState& state, platform::DockWindowId window);
void set_tray_tip(AppState& state, std::optional<Language> language);
// Clears `tray_window` whether or not the system call succeeded.
void remove_tray_icon(AppState& state);

}  // namespace velora
