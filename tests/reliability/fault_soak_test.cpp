// A long run of the whole core over a desktop whose every platform call may fail: the monitor polls
// a changing, hostile desktop through faulty sources, the UI steps frames over a faulty desktop,
// canvas, icon source and file system, takes the snapshots, sends commands back and writes its
// settings. Nothing may crash or leak (the sanitizer run checks), every snapshot keeps its
// invariants, and the docks keep presenting throughout.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "media/channel.h"
#include "media/media_sessions.h"
#include "media/monitor.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_icon_source.h"
#include "platform/fake/fake_system.h"
#include "platform/fake/fault_injector.h"
#include "platform/fake/faulty_desktop.h"
#include "platform/fake/faulty_sources.h"
#include "platform/fake/recording_canvas.h"
#include "render/present.h"
#include "soak_world.h"
#include "ui/app_state.h"
#include "ui/context_menu.h"
#include "ui/frame_step.h"
#include "ui/window_messages.h"

namespace velora {
namespace {

using namespace std::chrono_literals;
using platform::fake::CallKind;
using platform::fake::FaultInjector;

constexpr std::uint64_t kFrameSteps = 100'000;
constexpr std::uint64_t kFramesPerPoll = 50;  // 2 000 polls
constexpr double kFailureRate = 0.10;
constexpr std::uint64_t kPresentBlock = 1'000;

std::vector<platform::DisplayInfo> low_dpi_displays() {
    auto displays = platform::fake::FakeDesktop::three_displays();
    for (auto& display : displays) {
        display.dpi = platform::kMinDpi;
    }
    return displays;
}

// The monitor's half: a scripted desktop behind faulty sources, polled on the test thread.
struct MonitorSide {
    explicit MonitorSide(std::uint64_t seed) : faults(seed, kFailureRate) {
        media.elapse = [this](platform::Duration d) { clock.advance(d); };
        audio.own_pid = 1;
        windows.own_pid = 1;
    }

    FaultInjector faults;
    platform::fake::FakeClock clock;
    platform::fake::FakeAudioSessionSource audio;
    platform::fake::FakeWindowSource windows;
    platform::fake::FakeMediaSessionSource media;
    platform::fake::FaultyAudioSessionSource faulty_audio{audio, faults};
    platform::fake::FaultyWindowSource faulty_windows{windows, faults};
    platform::fake::FaultyMediaSessionSource faulty_media{media, faults};
    test::SoakWorld world{audio, windows, media};
    Monitor monitor{MonitorSources{faulty_audio, faulty_windows, faulty_media, clock}};
};

struct FarEnds {
    Sender<MediaSnapshot> snapshots;
    Receiver<MonitorCommand> commands;
};

// The UI's half: the application state over a faulty desktop, presenting through the real
// renderer into recording canvases that may refuse to open.
struct UiSide {
    explicit UiSide(std::uint64_t seed) : faults(seed, kFailureRate), state(faulty_desktop, services()) {
        system.set_environment_variable("LOCALAPPDATA", "C:\\Users\\soak\\AppData\\Local");
        // The pixel passes dominate a frame in unoptimised builds: small displays and opaque
        // docks keep the run short without taking any decision of the core out of it.
        desktop.displays = low_dpi_displays();
        Settings settings;
        settings.language = Language::English;
        settings.opacity = kMaxOpacity;
        adopt_settings(state, settings);
        state.monitor_link.emplace(connect());
    }

    AppServices services() {
        AppServices s;
        s.start_monitor = [this] {
            ++monitor_starts;
            return connect();
        };
        s.save_settings = [this](const Settings& settings) {
            ++saves;
            failed_saves += save_settings(faulty_system, settings).ok() ? 0 : 1;
        };
        s.launch_at_sign_in_enabled = [] { return false; };
        s.present_dock = [this](AppState& st, std::size_t index) {
            PresentSettings present{&st.settings, st.autostart_enabled, st.autostart_error};
            present_dock(st.docks[index], present, st.desktop, faulty_canvases, {}, st.desktop.clock().now());
        };
        s.icon_source = &faulty_icons;
        return s;
    }

    MonitorLink connect() {
        auto [command_tx, command_rx] = make_channel<MonitorCommand>();
        auto [snapshot_tx, snapshot_rx] = make_channel<MediaSnapshot>();
        far = FarEnds{std::move(snapshot_tx), std::move(command_rx)};
        return MonitorLink{std::move(command_tx), std::move(snapshot_rx)};
    }

    FaultInjector faults;
    platform::fake::FakeDesktop desktop;
    platform::fake::FaultyDesktop faulty_desktop{desktop, faults};
    platform::fake::RecordingCanvasFactory canvases;
    platform::fake::FaultyCanvasFactory faulty_canvases{canvases, faults};
    platform::fake::FakeIconSource icons;
    platform::fake::FaultyIconSource faulty_icons{icons, faults};
    platform::fake::FakeSystem system;
    platform::fake::FaultySystem faulty_system{system, faults};
    std::optional<FarEnds> far;
    int monitor_starts = 0;
    int saves = 0;
    int failed_saves = 0;
    AppState state;
};

std::string ui_fault(const AppState& state) {
    if (std::string fault = test::snapshot_fault(state.items); !fault.empty()) {
        return "shown items: " + fault;
    }
    if (state.settings.opacity < kMinOpacity || state.settings.opacity > kMaxOpacity) {
        return "opacity out of range";
    }
    for (std::size_t d = 0; d < state.docks.size(); ++d) {
        const Dock& dock = state.docks[d];
        const std::string at = "dock " + std::to_string(d) + ": ";
        if (!(dock.activity >= 0.0F && dock.activity <= 1.0F)) {
            return at + "activity out of 0..1";
        }
        if (!(dock.scale >= 0.5F) || !std::isfinite(dock.scale)) {
            return at + "scale below 0.5";
        }
        if (dock.hovered_tile && *dock.hovered_tile >= dock.tiles.size()) {
            return at + "hovered tile past the end";
        }
        if (dock.window_rect.width < 0 || dock.window_rect.height < 0) {
            return at + "negative window size";
        }
        for (const auto& [key, effect] : dock.tile_effects) {
            if (!(effect.glow >= 0.0F && effect.glow <= 1.0F && effect.mark >= 0.0F && effect.mark <= 1.0F)) {
                return at + "tile level out of 0..1 for " + key;
            }
        }
    }
    return {};
}

// Pointer, buttons and window messages as a restless user and a changing desktop produce them.
void random_input(UiSide& ui, test::SoakRandom& random) {
    auto& desktop = ui.desktop;
    // Our own dock windows, as the user would point at them: those the docks hold now.
    std::vector<platform::DockWindowId> live;
    for (const Dock& dock : ui.state.docks) {
        if (dock.window != platform::kNoDockWindow && desktop.windows.contains(dock.window)) {
            live.push_back(dock.window);
        }
    }
    if (random.chance(0.005)) {
        if (!live.empty() && random.chance(0.3)) {
            const auto& bounds =
                desktop.windows[live[static_cast<std::size_t>(random.below(static_cast<int>(live.size())))]]
                    .bounds;
            desktop.cursor = platform::Point{bounds.x + random.between(-20, std::max(bounds.width, 0) + 20),
                                             bounds.y + random.between(-20, std::max(bounds.height, 0) + 20)};
        } else {
            desktop.cursor = random.chance(0.1)
                                 ? std::nullopt
                                 : std::optional<platform::Point>(platform::Point{
                                       random.between(-3000, 3000), random.between(-500, 1500)});
        }
    }
    if (random.chance(0.004)) {
        desktop.buttons.left = !desktop.buttons.left;
    }
    if (random.chance(0.001)) {
        desktop.buttons.right = !desktop.buttons.right;
    }
    if (!live.empty() && random.chance(0.004)) {
        const platform::DockWindowId window =
            live[static_cast<std::size_t>(random.below(static_cast<int>(live.size())))];
        platform::WindowMessage message;
        switch (random.below(5)) {
            case 0:
                message.kind = platform::MessageKind::MouseWheel;
                message.wheel_delta = random.chance(0.5) ? 120 : -120;
                break;
            case 1:
                message.kind = platform::MessageKind::TrayCallback;
                // Single clicks only show the docks; the toggle would hide them for a while.
                message.tray_event = random.chance(0.5) ? platform::TrayEvent::LeftButtonUp
                                                        : platform::TrayEvent::RightButtonUp;
                break;
            case 2: {
                // Every menu command but exit and the show/hide toggle.
                static constexpr std::int32_t kCommands[] = {kCommandToggleOrientation, kCommandSettings,
                                                             kCommandLanguage, kCommandUserGuide,
                                                             kCommandAbout};
                message.kind = platform::MessageKind::Command;
                message.command_id = kCommands[random.below(5)];
                break;
            }
            case 3:
                message.kind = platform::MessageKind::DisplayChange;
                break;
            default:
                message.kind = platform::MessageKind::SetCursor;
                break;
        }
        window_proc(&ui.state, window, message);
    }
    // Now and then the display set changes: one goes, DPIs and work areas move, all come back.
    if (random.chance(0.002)) {
        auto displays = low_dpi_displays();
        if (random.chance(0.3)) {
            displays.erase(displays.begin() + random.below(3));
        }
        for (auto& display : displays) {
            if (random.chance(0.1)) {
                static constexpr std::uint32_t kDpis[] = {72, 96, 120, 144, 192, 384};
                display.dpi = kDpis[random.below(6)];
            }
            if (random.chance(0.2)) {
                display.work_area.bottom = display.work_area.top + random.between(0, 200);
            }
        }
        desktop.displays = std::move(displays);
        window_proc(&ui.state, live.empty() ? 0 : live.front(),
                    platform::WindowMessage{platform::MessageKind::DisplayChange});
    }
}

TEST(FaultSoak, EveryCallMayFailAndTheCoreCarriesOn) {
    constexpr std::uint64_t kSeed = 20261231;
    MonitorSide monitor(kSeed);
    UiSide ui(kSeed + 1);
    test::SoakRandom random(kSeed + 2);
    ui.desktop.on_menu = [&random](const platform::fake::MenuRecord& menu) -> std::int32_t {
        const auto& entry =
            menu.entries[static_cast<std::size_t>(random.below(static_cast<int>(menu.entries.size())))];
        return entry.id == kCommandExit || entry.id == kCommandToggleDocks ? 0 : entry.id;
    };

    std::uint64_t polls = 0;
    std::uint64_t commands_served = 0;
    std::uint64_t presents = 0;
    std::size_t updates_at_block_start = ui.desktop.count(CallKind::Update);
    for (std::uint64_t step = 0; step < kFrameSteps; ++step) {
        if (step % kFramesPerPoll == 0) {
            monitor.world.reshuffle(random);
            monitor.clock.advance(900ms);
            // A hung player costs its bounds and no more: the manager request, the listing, and
            // per session the two reads and the metadata fetch.
            const platform::Duration poll_bound = kManagerRequestTimeout + kSessionListTimeout +
                                                  static_cast<int>(monitor.media.sessions.size()) *
                                                      (2 * kSessionReadTimeout + kMetadataTimeout);
            const platform::Instant poll_start = monitor.clock.now();
            monitor.monitor.poll();
            ASSERT_LE(monitor.clock.now() - poll_start, poll_bound) << "poll " << polls;
            ++polls;
            const MediaSnapshot& items = monitor.monitor.items();
            ASSERT_EQ(test::snapshot_fault(items), "") << "poll " << polls;
            // Commands for entries of this snapshot, and for entries that are already gone.
            for (int c = random.below(3); c > 0 && !items.empty(); --c) {
                const std::string key =
                    random.chance(0.9)
                        ? items[static_cast<std::size_t>(random.below(static_cast<int>(items.size())))].key
                        : std::string("exe:c:\\gone.exe");
                const platform::Instant command_start = monitor.clock.now();
                switch (random.below(3)) {
                    case 0:
                        monitor.monitor.serve(SetVolume{key, random.unit()});
                        break;
                    case 1:
                        monitor.monitor.serve(SetMute{key, random.chance(0.5)});
                        break;
                    default:
                        monitor.monitor.serve(PlayPause{key, random.chance(0.5)});
                        break;
                }
                ASSERT_LE(monitor.clock.now() - command_start, kCommandTimeout) << "poll " << polls;
                ++commands_served;
                ASSERT_EQ(test::snapshot_fault(monitor.monitor.items()), "")
                    << "after a command at poll " << polls;
            }
            if (ui.far) {
                // Now and then the monitor thread ends; the UI must notice and start a new one.
                if (random.chance(0.005)) {
                    ui.far.reset();
                } else {
                    ui.far->snapshots.send(items);
                }
            }
        }
        if (ui.far) {
            for (;;) {
                Received<MonitorCommand> command = ui.far->commands.try_receive();
                if (command.status != ReceiveStatus::Received) {
                    break;
                }
                monitor.monitor.serve(*command.value);
                ++commands_served;
            }
        }

        random_input(ui, random);
        ui.desktop.fake_clock.advance(
            std::chrono::milliseconds(random.chance(0.9) ? 16 : random.between(0, 400)));
        frame_step(ui.state);
        ASSERT_FALSE(ui.state.quitting);
        ASSERT_EQ(ui_fault(ui.state), "") << "frame " << step;

        if ((step + 1) % kPresentBlock == 0) {
            const std::size_t updates = ui.desktop.count(CallKind::Update);
            ASSERT_GT(updates, updates_at_block_start) << "no dock was presented in frames up to " << step;
            presents += updates;
            updates_at_block_start = updates;
            // The call record would otherwise grow with the run.
            ui.desktop.calls.clear();
            ui.desktop.menus.clear();
            updates_at_block_start = 0;
        }
    }

    EXPECT_EQ(polls, kFrameSteps / kFramesPerPoll);
    EXPECT_GT(monitor.faults.failures(), monitor.faults.calls() / 20);
    EXPECT_GT(ui.faults.failures(), ui.faults.calls() / 20);
    EXPECT_GT(commands_served, 0U);
    EXPECT_GT(ui.monitor_starts, 0);

    // Faults end: within two display surveys every display has a live dock presented afresh.
    // Visibility is not checked: a show call the platform dropped is not repeated until the dock
    // is made again, and the seam gives the core no way to learn of it.
    monitor.faults.set_probability(0.0);
    ui.faults.set_probability(0.0);
    ui.desktop.displays = platform::fake::FakeDesktop::three_displays();
    std::map<platform::DockWindowId, int> updates_before;
    for (const auto& [id, window] : ui.desktop.windows) {
        updates_before[id] = window.updates;
    }
    window_proc(&ui.state, 0, platform::WindowMessage{platform::MessageKind::DisplayChange});
    for (int i = 0; i < 2 * static_cast<int>(kDisplaySurveyInterval); ++i) {
        ui.desktop.cursor = platform::Point{-100000, -100000};
        ui.desktop.buttons = {};
        ui.desktop.fake_clock.advance(16ms);
        frame_step(ui.state);
    }
    ASSERT_EQ(ui.state.docks.size(), 3U);
    for (const Dock& dock : ui.state.docks) {
        ASSERT_NE(dock.window, platform::kNoDockWindow);
        const auto& window = ui.desktop.windows.at(dock.window);
        EXPECT_TRUE(window.alive) << dock.display.device_name;
        EXPECT_GT(window.updates, updates_before[dock.window]) << dock.display.device_name;
        EXPECT_FALSE(window.pixels.empty()) << dock.display.device_name;
    }
    EXPECT_NE(ui.state.tray_window, std::nullopt);

    RecordProperty("polls", static_cast<int>(polls));
    RecordProperty("monitor_failures", static_cast<int>(monitor.faults.failures()));
    RecordProperty("ui_failures", static_cast<int>(ui.faults.failures()));
    std::printf(
        "soak: %llu frame steps, %llu polls, %llu of %llu monitor calls and %llu of %llu UI calls failed, "
        "%llu presents, %llu commands served, %d monitor restarts, %d of %d settings writes failed\n",
        static_cast<unsigned long long>(kFrameSteps), static_cast<unsigned long long>(polls),
        static_cast<unsigned long long>(monitor.faults.failures()),
        static_cast<unsigned long long>(monitor.faults.calls()),
        static_cast<unsigned long long>(ui.faults.failures()),
        static_cast<unsigned long long>(ui.faults.calls()), static_cast<unsigned long long>(presents),
        static_cast<unsigned long long>(commands_served), ui.monitor_starts, ui.failed_saves, ui.saves);
}

}  // namespace
}  // namespace velora
