#include "media/monitor_thread.h"

#include "media/monitor.h"
#include "media/monitor_loop.h"
#include "platform/thread.h"

namespace velora {
namespace {

void monitor_thread_body(const MonitorPlatformFactory& make_platform, Sender<MediaSnapshot> snapshot_end,
                         Receiver<MonitorCommand> commands) {
    // Declared before everything else, so it goes last: the UI sees the thread end (the channel
    // disconnects) only once the session objects and the sources are released.
    Sender<MediaSnapshot> snapshots = std::move(snapshot_end);
    MonitorPlatform platform = make_platform ? make_platform() : MonitorPlatform{};
    if (!platform.audio || !platform.windows || !platform.media) {
        return;
    }
    platform::SteadyClock clock;
    {
        Monitor monitor(MonitorSources{*platform.audio, *platform.windows, *platform.media, clock});
        run_monitor_loop(
            monitor, clock,
            [&commands](platform::Instant deadline) { return commands.receive_until(deadline); },
            [&snapshots](MediaSnapshot items) { return snapshots.send(std::move(items)); });
    }  // the state and its session objects go before the sources that made them
}

}  // namespace

MonitorLink start_monitor(MonitorPlatformFactory make_platform) {
    auto [command_sender, command_receiver] = make_channel<MonitorCommand>();
    auto [snapshot_sender, snapshot_receiver] = make_channel<MediaSnapshot>();
    // The body owns the thread's ends; if the thread does not start, the body is destroyed and
    // they go with it.
    auto body = [make_platform = std::move(make_platform), snapshots = std::move(snapshot_sender),
                 commands =
                     std::make_shared<Receiver<MonitorCommand>>(std::move(command_receiver))]() mutable {
        monitor_thread_body(make_platform, std::move(snapshots), std::move(*commands));
    };
    platform::start_detached_thread(kMonitorThreadName, kMonitorThreadStack, std::move(body));
    return MonitorLink{std::move(command_sender), std::move(snapshot_receiver), true};
}

}  // namespace velora
