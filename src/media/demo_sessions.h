// The three fixed entries that replace live monitoring when the program runs with --demo.
#pragma once

#include "media/media_item.h"
#include "platform/system.h"

namespace velora {

// Items 1 and 3 take the first installed of their executable candidates (for the icon); with
// none installed the tile falls back to its letter avatar.
MediaSnapshot demo_sessions(const platform::System& system);

}  // namespace velora
