// The windows a user could switch to, top-first, taken fresh on every call: the monitor attaches
// them to entries, and activation picks the one to raise. Reentrant: nothing is kept between calls.
#pragma once

#include <vector>

#include "media/window_info.h"
#include "platform/window_source.h"

namespace velora {

// A window is accepted when it is visible, has a title, is no tool window, is not cloaked, belongs
// to another process than ours and that process's executable path can be read. `z_index` counts
// accepted windows only.
std::vector<WindowInfo> survey_windows(platform::WindowSource& source);

}  // namespace velora
