#include "ui/main_loop.h"

#include <chrono>

#include "layout/dock.h"
#include "media/monitor_thread.h"
#include "ui/frame_delay.h"
#include "ui/frame_step.h"
#include "ui/monitor_calls.h"
#include "ui/tray_icon.h"

namespace velora {

namespace {

bool any_dock_busy(const AppState& state) {
    for (const Dock& dock : state.docks) {
        if (dock.dirty || dock.animating) {
            return true;
        }
    }
    return false;
}

void save_now(AppState& state) {
    if (state.services.save_settings) {
        state.services.save_settings(state.settings);
    }
    state.saved_settings = state.settings;
}

void destroy_docks(AppState& state) {
    std::vector<Dock> docks = std::exchange(state.docks, {});
    for (const Dock& dock : docks) {
        state.desktop.destroy_dock_window(dock.window);
    }
}

// Fixed cadence, no display synchronisation.
void fallback_loop(AppState& state) {
    platform::EventSource& events = state.desktop.events();
    for (;;) {
        events.sleep_for(kFallbackLoopSleep);
        if (events.drain_messages() == platform::DrainResult::Quit || state.quitting) {
            return;
        }
        frame_step(state);
        if (state.quitting) {
            return;
        }
    }
}

// False when the timer could not be armed: the caller then continues on the fallback cadence.
bool timer_loop(AppState& state, std::int64_t frequency) {
    platform::EventSource& events = state.desktop.events();
    if (!events.arm_timer(kIdleFrameDelay)) {
        return false;
    }
    for (;;) {
        const platform::WakeReason reason = events.wait();
        if (events.drain_messages() == platform::DrainResult::Quit || state.quitting) {
            return true;
        }
        // A message woke the wait: the timer is still pending, so it is not armed again.
        if (reason != platform::WakeReason::Timer) {
            continue;
        }
        frame_step(state);
        if (state.quitting) {
            return true;
        }
        const bool busy = any_dock_busy(state);
        std::optional<platform::CompositionTiming> timing;
        if (busy) {
            timing = events.composition_timing();
        }
        const std::chrono::nanoseconds delay =
            next_frame_delay(events.counter_now(), frequency, timing, busy);
        if (!events.arm_timer(delay)) {
            return false;
        }
    }
}

// A monitor thread in the middle of a poll holds the services' session objects, and the process
// ending under it would leave them referenced there (an out-of-process service keeps them until it
// notices). It has had the shutdown since the exit began; it gets a short time to finish and
// release them, and no more: a player that holds the poll must not hold the exit.
void await_monitor_end(MonitorLink& link) {
    if (!link.wait_at_exit) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kMonitorExitWait;
    while (link.snapshots.receive_until(deadline).status == ReceiveStatus::Received) {
    }
}

}  // namespace

void run_loop(AppState& state) {
    platform::EventSource& events = state.desktop.events();
    const std::optional<std::int64_t> frequency = events.counter_frequency();
    const bool timer = frequency.has_value() && *frequency > 0 && events.create_timer();
    if (!timer || !timer_loop(state, *frequency)) {
        if (!state.quitting) {
            fallback_loop(state);
        }
    }
    teardown(state);
    if (timer) {
        events.close_timer();
    }
}

void exit_program(AppState& state) {
    if (state.quitting) {
        return;
    }
    state.quitting = true;
    // The monitor first: it finishes its poll while the settings reach the disk (a flush that can
    // take a second on a busy disk), rather than after.
    if (state.monitor_link.has_value()) {
        send_shutdown(*state.monitor_link);
    }
    save_now(state);
    remove_tray_icon(state);
    destroy_docks(state);
    state.desktop.events().post_quit();
}

void teardown(AppState& state) {
    if (APP_STATE_CELL == &state) {
        APP_STATE_CELL = nullptr;
    }
    if (!state.quitting) {
        if (state.monitor_link.has_value()) {
            send_shutdown(*state.monitor_link);
        }
        save_now(state);
        destroy_docks(state);
    }
    state.icon_cache.entries.clear();
    state.items.clear();
    state.audio_overrides.clear();
    if (state.monitor_link.has_value()) {
        await_monitor_end(*state.monitor_link);
    }
    // Dropping the channel ends tells a still running monitor thread to stop.
    state.monitor_link.reset();
    state.docks.clear();
}

}  // namespace velora
