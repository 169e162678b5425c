// Whether a dock needs a raise to stay above other windows, from the window manager's stacking
// list. Under a window manager the above state keeps the docks up; raising them anyway, every few
// frames, makes the manager restack and rewrite the list each time, which wakes every panel and
// pager on the desktop. So a dock is raised only when another window is above it, and not again
// against the same list when the manager kept it below (a full-screen window in a higher layer).
// Leaves out: reading the list (x11_desktop) and the bare server, where every raise is a request.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace velora::platform::x11 {

class DockStacking {
  public:
    // `stacking` runs bottom to top; `ours` holds every dock window. True when `dock` should be
    // raised now; a raise is then assumed made against this list.
    bool should_raise(std::span<const std::uint64_t> stacking, std::span<const std::uint64_t> ours,
                      std::uint64_t dock);
    // The dock window is gone.
    void forget(std::uint64_t dock) { raised_against_.erase(dock); }

  private:
    std::map<std::uint64_t, std::vector<std::uint64_t>> raised_against_;  // dock -> list of its last raise
};

}  // namespace velora::platform::x11
