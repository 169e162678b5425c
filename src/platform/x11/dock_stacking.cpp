#include "platform/x11/dock_stacking.h"

#include <algorithm>

namespace velora::platform::x11 {

bool DockStacking::should_raise(std::span<const std::uint64_t> stacking, std::span<const std::uint64_t> ours,
                                std::uint64_t dock) {
    auto at = std::find(stacking.begin(), stacking.end(), dock);
    if (at == stacking.end()) {
        return true;  // not in the manager's list (not managed yet, or a list left by a manager that quit)
    }
    const bool covered = std::any_of(std::next(at), stacking.end(), [&](std::uint64_t w) {
        return std::find(ours.begin(), ours.end(), w) == ours.end();
    });
    if (!covered) {
        return false;
    }
    std::vector<std::uint64_t>& last = raised_against_[dock];
    if (std::equal(stacking.begin(), stacking.end(), last.begin(), last.end())) {
        return false;  // raised against this very order before, and the manager kept it
    }
    last.assign(stacking.begin(), stacking.end());
    return true;
}

}  // namespace velora::platform::x11
