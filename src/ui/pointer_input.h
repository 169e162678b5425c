// Pointer input of one frame step: button edges, the control under the pointer, hover and tooltip
// state, presses, captures and the cursor shape.
#pragma once

#include <cstddef>

#include "layout/dock_layout.h"
#include "layout/hot_control.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "ui/app_state.h"

namespace velora {

inline constexpr std::chrono::milliseconds kTooltipDelay{140};
inline constexpr std::chrono::milliseconds kCardCloseDelay{320};

struct ButtonEdges {
    bool left_press = false;
    bool left_release = false;
    bool left_held = false;
    bool right_press = false;
};

// Reads both buttons, derives this step's edges and remembers the states for the next step. Runs
// even while the docks are hidden, so that showing them mid-press produces no edge.
ButtonEdges poll_buttons(AppState& state);

// What one dock's step sees of the pointer.
struct PointerFrame {
    platform::Point cursor;
    ButtonEdges buttons;
    platform::Instant now{};
};

// Cursor in the dock's layout units, and whether it lies inside the window's layout.
struct LocalPoint {
    PointF point;
    bool inside = false;
};
LocalPoint local_point(const Dock& dock, const DockLayout& layout, platform::Point cursor);

HotControl hit_test(const DockLayout& layout, PointF point);

// Hot control, hovered tile, hover key with its tooltip delay, tooltip visibility.
void update_hover(Dock& dock, const DockLayout& layout, const PointerFrame& frame);

inline constexpr std::chrono::milliseconds kToastLifetime{2800};
inline constexpr std::chrono::milliseconds kSwitchedFeedback{1500};

// Position on a slider track as 0..1; a degenerate track gives 0.
float slider_fraction(const SliderTrack& track, float local_x);
std::uint8_t opacity_from_slider(const SliderTrack& track, float local_x);
float volume_from_slider(const SliderTrack& track, float local_x);

// Right press, then left press, for a dock without a capture. True when a right press on the body
// asked for the context menu.
bool handle_presses(AppState& state, std::size_t dock_index, const DockLayout& layout,
                    const PointerFrame& frame);

// Keeps the tile card open while the pointer is on it, its tile or the gap between; closes it
// 0.32 s after the pointer left.
void update_card_close_timer(Dock& dock, const DockLayout& layout, const PointerFrame& frame,
                             bool menu_requested);

// Moves or ends the dock's pointer capture (dock, volume or opacity drag).
void continue_capture(AppState& state, std::size_t dock_index, const DockLayout& layout,
                      const PointerFrame& frame);

// Chooses the cursor over the dock and sets it when it changed.
void update_cursor_shape(AppState& state, Dock& dock, const DockLayout& layout, const PointerFrame& frame);

}  // namespace velora
