#include "ui/app_state.h"

#include <algorithm>
#include <utility>

namespace velora {

AppState::AppState(platform::Desktop& desktop_in, AppServices services_in)
    : desktop(desktop_in), services(std::move(services_in)) {}

void adopt_settings(AppState& state, Settings settings) {
    settings.opacity = std::clamp(settings.opacity, kMinOpacity, kMaxOpacity);
    state.saved_settings = settings;
    state.settings = std::move(settings);
}

}  // namespace velora
