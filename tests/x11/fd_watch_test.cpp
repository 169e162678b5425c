#include "platform/posix/fd_watch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace velora::platform::posix {
namespace {

// A connected pair of sockets: writing to one end makes the other readable.
struct SocketPair {
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds.data()), 0); }
    ~SocketPair() {
        for (int fd : fds) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }
    void send() { ASSERT_EQ(write(fds[1], "x", 1), 1); }
    std::array<int, 2> fds{-1, -1};
};

TEST(FdWatch, ReportsOnlyTheReadySlotAndTimesOutWhenNothingIsReady) {
    FdWatch watch;
    SocketPair a;
    SocketPair b;
    watch.watch(0, a.fds[0], POLLIN);
    watch.watch(3, b.fds[0], POLLIN);
    EXPECT_EQ(watch.wait(0), 0);
    b.send();
    EXPECT_EQ(watch.wait(1000), 1);
    EXPECT_EQ(watch.ready(0), 0);
    EXPECT_NE(watch.ready(3) & POLLIN, 0);
    // Level-triggered: still ready until read, as poll was.
    EXPECT_EQ(watch.wait(0), 1);
    EXPECT_NE(watch.ready(3) & POLLIN, 0);
}

TEST(FdWatch, ANewDescriptorWithTheNumberOfAForgottenOneIsWatched) {
    FdWatch watch;
    auto pair = std::make_unique<SocketPair>();
    const int number = pair->fds[0];
    watch.watch(1, number, POLLIN);
    ASSERT_EQ(watch.wait(0), 0);
    watch.forget(1);
    pair.reset();  // closing drops the descriptor from the kernel's set
    SocketPair reused;
    // The lowest free numbers come back: the new pair takes the old one's.
    ASSERT_TRUE(reused.fds[0] == number || reused.fds[1] == number);
    const int read_end = reused.fds[0] == number ? reused.fds[0] : reused.fds[1];
    const int write_end = reused.fds[0] == number ? reused.fds[1] : reused.fds[0];
    watch.watch(1, read_end, POLLIN);
    ASSERT_EQ(write(write_end, "x", 1), 1);
    EXPECT_EQ(watch.wait(1000), 1);
    EXPECT_NE(watch.ready(1) & POLLIN, 0);
}

TEST(FdWatch, ChangedEventsAndAStoppedSlotTakeEffect) {
    FdWatch watch;
    SocketPair a;
    // An idle socket is writable: asking for output too reports it, asking for input alone does not.
    watch.watch(2, a.fds[0], POLLIN);
    EXPECT_EQ(watch.wait(0), 0);
    watch.watch(2, a.fds[0], POLLIN | POLLOUT);
    EXPECT_EQ(watch.wait(0), 1);
    EXPECT_NE(watch.ready(2) & POLLOUT, 0);
    watch.watch(2, -1, POLLIN);
    a.send();
    EXPECT_EQ(watch.wait(0), 0);
    EXPECT_EQ(watch.ready(2), 0);
}

TEST(FdWatch, AClosedPeerWakesTheWait) {
    FdWatch watch;
    SocketPair a;
    watch.watch(0, a.fds[0], POLLIN);
    close(a.fds[1]);
    a.fds[1] = -1;
    EXPECT_EQ(watch.wait(1000), 1);
    EXPECT_NE(watch.ready(0), 0);
}

}  // namespace
}  // namespace velora::platform::posix
