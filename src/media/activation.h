// Bringing an application's window to the front on request, on a short-lived thread of its own:
// for a media session that plays in a browser the tab that shows the media is selected first, found
// through the automation tree; otherwise (or when no tab is found) the best window is raised.
// Nothing is reported back; every failure on the way is silent.
//
// The activation has a deadline: a browser whose automation provider hangs must neither hold the
// thread nor bring its window forward long after the press, when the user has moved on. The tab
// search gets the first share of the time; what is left is for raising the window when the search
// found nothing or ran out. Once the activation's deadline has passed nothing is raised.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "media/media_item.h"
#include "platform/automation.h"
#include "platform/clock.h"
#include "platform/window_source.h"

namespace velora {

inline constexpr std::string_view activation_thread_name = "activate-playing-window";
// An ordinary thread's stack (the Windows default reserve): the tab search is shallow.
inline constexpr std::size_t activation_stack_size = std::size_t{1} << 20;
// How far up the tree a tab's ancestors are looked at for a document element.
inline constexpr int tab_ancestor_steps = 16;
// From the press to the last moment a window may still come forward.
inline constexpr std::chrono::milliseconds activation_budget{2500};
// The tab search's share of it; every automation call of the search ends within it.
inline constexpr std::chrono::milliseconds tab_search_budget{2000};

// The platform objects an activation thread uses. They are shared with the thread, which may
// outlive the caller's interest in them; both must be safe to use from several threads at once.
struct ActivationPlatform {
    std::shared_ptr<platform::WindowSource> windows;
    std::shared_ptr<platform::Automation> automation;
};

// Starts a detached thread; false when it could not be created (platform::start_detached_thread).
using ThreadStarter =
    std::function<bool(const std::string& name, std::size_t stack_size, std::function<void()> body)>;

// False, starting nothing, when the entry has no window, executable path or application id, or the
// platform objects are missing; otherwise runs `activate_window` on a copy of `item` on a thread
// named "activate-playing-window" and reports whether that thread was started.
bool start_activation(const MediaItem& item, ActivationPlatform sources);
bool start_activation(const MediaItem& item, ActivationPlatform sources, const ThreadStarter& start_thread);

// The thread body: the tab search (not for sound without a media session, and only where the
// platform has tab items), then the fallback that raises the remembered or the best window. The
// budgets above are measured on `clock` from the call.
void activate_window(const MediaItem& item, platform::WindowSource& windows,
                     platform::Automation& automation);
void activate_window(const MediaItem& item, platform::WindowSource& windows, platform::Automation& automation,
                     const platform::Clock& clock);

// Restores a minimised window and makes it the foreground window, working around the foreground
// lock; does nothing for a window that is gone or invisible.
void raise_window(std::optional<WindowHandle> w, platform::WindowSource& windows);

}  // namespace velora
