// The UI thread's life: dispatch window messages as they arrive, run the frame step on the frame
// timer, choose the timer's next tick; then the orderly end.
#pragma once

#include <chrono>

#include "ui/app_state.h"

namespace velora {

inline constexpr std::chrono::milliseconds kFallbackLoopSleep{20};

// Returns after the teardown. Without a usable counter or timer, or once re-arming the timer has
// failed, frame steps run on a fixed 20 ms sleep so that they never stop.
void run_loop(AppState& state);

// The menu's Exit (or Close): saves, tells the monitor thread to stop, removes the tray icon,
// destroys the docks and asks the loop to end. Does nothing when already quitting.
void exit_program(AppState& state);

// After the loop: unpublishes the state and, when no Exit preceded, saves, stops the monitor and
// destroys the docks; then drops what the state holds.
void teardown(AppState& state);

}  // namespace velora
