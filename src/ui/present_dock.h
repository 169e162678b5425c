// The one way the program presents a dock: the application state's settings, launch-at-sign-in
// answer and app icons go with the dock to the renderer, drawn on the backend's canvases. Start-up
// wires it; backends only hand over their canvas factory.
#pragma once

#include <cstddef>

#include "platform/canvas.h"
#include "render/present.h"
#include "ui/app_state.h"

namespace velora {

// Presents dock `index` of the state (nothing for an index past the docks).
void present_dock(AppState& state, std::size_t index, platform::CanvasFactory& canvases);

}  // namespace velora
