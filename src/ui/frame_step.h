// What the UI thread does on every tick of the frame clock: take in the newest snapshot, keep the
// docks in step with the displays, poll the pointer, advance every dock, act on presses and drags,
// redraw what changed and write the settings when they changed.
#pragma once

#include <chrono>
#include <cstdint>

#include "ui/app_state.h"

namespace velora {

inline constexpr std::uint64_t kDisplaySurveyInterval = 45;  // frame steps
inline constexpr std::uint64_t kTopmostInterval = 20;        // frame steps
// How long no dock has been drawn before the process gives back what only work it is not doing
// needs (AppServices::release_idle_memory); once per such quiet stretch.
inline constexpr std::chrono::seconds kIdleMemoryReleaseAfter{15};

// The system's double-click time clamped to 300..1200 ms: how long a tray click waits before it
// counts as a single click.
std::chrono::milliseconds tray_single_click_wait(std::uint32_t double_click_ms);

void frame_step(AppState& state);

}  // namespace velora
