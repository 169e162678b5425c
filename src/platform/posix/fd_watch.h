// The descriptors the UI thread sleeps on, kept registered with the kernel between waits (epoll):
// an idle frame is then one epoll_wait, where a poll would register and unregister every descriptor
// on every frame. On virtual machines that difference is a third of an idle frame's cost.
// Falls back to poll when no epoll instance can be made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velora::platform::posix {

class FdWatch {
  public:
    static constexpr std::size_t kSlots = 8;

    FdWatch();
    ~FdWatch();
    FdWatch(const FdWatch&) = delete;
    FdWatch& operator=(const FdWatch&) = delete;

    // Watches `fd` for `events` (POLLIN / POLLOUT bits) in `slot`, level-triggered as poll is; a
    // negative fd or no events stops watching the slot. Calls the kernel only when the slot's
    // descriptor or events change.
    void watch(std::size_t slot, int fd, short events);
    // Must be called before the slot's descriptor is closed: closing drops it from the kernel's
    // set, and a later descriptor with the same number would otherwise count as registered.
    void forget(std::size_t slot);
    // Waits until a watched descriptor is ready or `timeout_ms` passed (-1: no limit). Returns the
    // number of ready slots, 0 on time-out, -1 on failure (errno kept).
    int wait(int timeout_ms);
    // The events the last wait found on the slot (0 when none or the slot is not watched).
    short ready(std::size_t slot) const;
    bool uses_epoll() const { return epoll_fd_ >= 0; }

  private:
    struct Slot {
        int fd = -1;
        short events = 0;
        short ready = 0;
    };
    bool kernel_update(Slot& slot, int fd, short events);

    int epoll_fd_ = -1;
    std::array<Slot, kSlots> slots_{};
};

}  // namespace velora::platform::posix
