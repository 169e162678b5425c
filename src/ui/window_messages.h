// The dock window class's message handling, shared by every backend: it records display changes
// and tray clicks for the frame step, answers cursor requests, scrolls with the wheel and carries
// out menu commands.
#pragma once

#include "platform/dock_window.h"
#include "platform/window_message.h"
#include "ui/app_state.h"
#include "ui/context_menu.h"

namespace velora {

// `state` is null while APP_STATE_CELL is empty: nothing changes then.
platform::MessageResult window_proc(AppState* state, platform::DockWindowId window,
                                    const platform::WindowMessage& message);

// Carries out a command id 1 to 7; false for any other id.
bool run_menu_command(AppState& state, std::int32_t id);

// Scrolls the dock one tile per message while the pointer is over its body.
void scroll_dock(AppState& state, platform::DockWindowId window, std::int32_t wheel_delta);

// The sink the backends deliver to: it reaches the state through APP_STATE_CELL.
class AppMessageSink final : public platform::WindowMessageSink {
  public:
    platform::MessageResult handle_window_message(platform::DockWindowId window,
                                                  const platform::WindowMessage& message) noexcept override;
};

}  // namespace velora
