/*
 * Maps each slot to one descriptor and its wanted events, and reports what became ready on it. A
 * change to a slot goes to the kernel first and into the slot table after, so the table can be
 * compared to skip needless system calls. A wait clears the old results, fills in new ones by
 * slot, and leaves them to be read until the next wait. Without an epoll instance the table alone
 * drives poll.
 */
#include "platform/posix/fd_watch.h"

#include <poll.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <cerrno>

namespace velora::platform::posix {
namespace {

std::uint32_t to_epoll(short events) {
    std::uint32_t out = 0;
    if ((events & POLLIN) != 0) {
        out |= EPOLLIN;
    }
    if ((events & POLLOUT) != 0) {
        out |= EPOLLOUT;
    }
    if ((events & POLLPRI) != 0) {
        out |= EPOLLPRI;
    }
    return out;
}

short from_epoll(std::uint32_t events) {
    short out = 0;
    if ((events & EPOLLIN) != 0) {
        out |= POLLIN;
    }
    if ((events & EPOLLOUT) != 0) {
        out |= POLLOUT;
    }
    if ((events & EPOLLPRI) != 0) {
        out |= POLLPRI;
    }
    // Errors and hang-ups arrive without being asked for, as with poll, so to_epoll has no
    // counterpart for them.
    if ((events & EPOLLERR) != 0) {
        out |= POLLERR;
    }
    if ((events & EPOLLHUP) != 0) {
        out |= POLLHUP;
    }
    return out;
}

}  // namespace

FdWatch::FdWatch() : epoll_fd_(epoll_create1(EPOLL_CLOEXEC)) {}

FdWatch::~FdWatch() {
    if (epoll_fd_ >= 0) {
        close(epoll_fd_);
    }
}

// Runs while the slot still holds its old descriptor, which decides between modify and add. False
// means the kernel refused the new registration; with poll there is nothing to register, so it
// succeeds.
bool FdWatch::kernel_update(Slot& slot, int fd, short events) {
    if (epoll_fd_ < 0) {
        return true;
    }
    if (slot.fd >= 0 && slot.fd != fd) {
        epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, slot.fd, nullptr);
    }
    if (fd < 0) {
        return true;
    }
    epoll_event ev{};
    ev.events = to_epoll(events);
    // The slot's index travels with the registration (the third slot carries 2), so wait finds the
    // slot without a search. The reference must therefore point into slots_.
    ev.data.u64 = static_cast<std::uint64_t>(&slot - slots_.data());
    if (slot.fd == fd) {
        if (epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, fd, &ev) == 0) {
            return true;
        }
        // ENOENT means the number is no longer registered, as after a close, so it is added afresh
        // below.
        if (errno != ENOENT) {
            return false;
        }
    }
    if (epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &ev) == 0) {
        return true;
    }
    // Registered already under another slot or by an earlier owner of the number: take it over.
    return errno == EEXIST && epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, fd, &ev) == 0;
}

void FdWatch::watch(std::size_t slot, int fd, short events) {
    if (slot >= kSlots) {
        return;
    }
    // Gives "not watched" a single form, so that repeating such a call matches the comparison
    // below and returns early.
    if (fd < 0 || events == 0) {
        fd = -1;
        events = 0;
    }
    Slot& s = slots_[slot];
    if (s.fd == fd && s.events == events) {
        return;
    }
    if (!kernel_update(s, fd, events)) {
        // The kernel refused (a closed descriptor): not watched, so a wait does not report it.
        fd = -1;
        events = 0;
    }
    s.fd = fd;
    s.events = events;
    s.ready = 0;
}

void FdWatch::forget(std::size_t slot) {
    if (slot < kSlots) {
        Slot& s = slots_[slot];
        if (epoll_fd_ >= 0 && s.fd >= 0) {
            epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, s.fd, nullptr);
        }
        // With the slot emptied, watching the same number again no longer looks unchanged and
        // registers it anew.
        s = Slot{};
    }
}

int FdWatch::wait(int timeout_ms) {
    for (Slot& s : slots_) {
        s.ready = 0;
    }
    if (epoll_fd_ >= 0) {
        std::array<epoll_event, kSlots> events{};
        int n = epoll_wait(epoll_fd_, events.data(), static_cast<int>(events.size()), timeout_ms);
        if (n <= 0) {
            return n;
        }
        int ready = 0;
        for (int i = 0; i < n; ++i) {
            auto index = static_cast<std::size_t>(events[static_cast<std::size_t>(i)].data.u64);
            // An event for a slot no longer watched is dropped and not counted, so the result can
            // be 0 before the time-out.
            if (index < kSlots && slots_[index].fd >= 0) {
                slots_[index].ready = from_epoll(events[static_cast<std::size_t>(i)].events);
                ++ready;
            }
        }
        return ready;
    }
    // Packs the watched slots together and remembers their origin: with slots 1 and 4 in use,
    // owner starts 1, 4 and count is 2.
    std::array<pollfd, kSlots> fds{};
    std::array<std::size_t, kSlots> owner{};
    nfds_t count = 0;
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (slots_[i].fd >= 0) {
            fds[count] = {slots_[i].fd, slots_[i].events, 0};
            owner[count++] = i;
        }
    }
    int n = poll(fds.data(), count, timeout_ms);
    if (n <= 0) {
        return n;
    }
    for (nfds_t i = 0; i < count; ++i) {
        slots_[owner[i]].ready = fds[i].revents;
    }
    return n;
}

short FdWatch::ready(std::size_t slot) const {
    return slot < kSlots ? slots_[slot].ready : 0;
}

}  // namespace velora::platform::posix
