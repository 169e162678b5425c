// The least any program can cost that keeps the program's two idle clocks and does nothing else: a
// UI thread woken by a 20 ms frame timer through the same descriptor wait the X11 desktop uses, and
// a monitor thread that waits for commands at most 120 ms at a time on the same channel the real
// monitor uses. bench/idle.sh measures it beside the program, so the idle figure can be read
// against what this machine charges for those wake-ups alone. Runs until SIGTERM or SIGINT.
#include <poll.h>
#include <signal.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "media/channel.h"
#include "platform/posix/fd_watch.h"

namespace {

std::atomic<bool> g_stop{false};

void monitor_clock(velora::Receiver<int> commands) {
    while (!g_stop.load(std::memory_order_relaxed)) {
        auto got = commands.receive_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(120));
        if (got.status == velora::ReceiveStatus::Disconnected) {
            return;
        }
    }
}

}  // namespace

int main() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);

    auto [sender, receiver] = velora::make_channel<int>();
    std::thread monitor(monitor_clock, std::move(receiver));

    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    itimerspec spec{};
    spec.it_value.tv_nsec = 20'000'000;
    spec.it_interval = spec.it_value;
    if (timer < 0 || timerfd_settime(timer, 0, &spec, nullptr) != 0) {
        std::fprintf(stderr, "idle_floor: no frame timer\n");
        g_stop = true;
        sender = {};
        monitor.join();
        return 1;
    }
    velora::platform::posix::FdWatch watch;
    watch.watch(0, timer, POLLIN);
    // The signals end the loop between two ticks, as they end the program's.
    std::thread signals([&set] {
        int sig = 0;
        sigwait(&set, &sig);
        g_stop = true;
    });
    while (!g_stop.load(std::memory_order_relaxed)) {
        if (watch.wait(-1) > 0) {
            std::uint64_t expirations = 0;
            [[maybe_unused]] auto n = read(timer, &expirations, sizeof expirations);
        }
    }
    close(timer);
    sender = {};
    monitor.join();
    signals.join();
    return 0;
}
