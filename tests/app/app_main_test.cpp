/*
 * Runs the whole program entry against a fake desktop and a fake system and checks what start-up
 * leaves behind. The fixture's `run` wires a monitor factory that counts its calls and a presenter
 * that notes which items it was given; the tests then read those notes, the calls recorded by the
 * desktop and the settings file. Files and displays must be set up before `run`, which returns
 * only when the program has ended.
 */
#include "main/app_main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fake/fake_desktop.h"
#include "platform/fake/fake_system.h"
#include "ui/app_state.h"

namespace velora {
namespace {

using platform::fake::CallKind;
using platform::fake::FakeDesktop;
using platform::fake::FakeSystem;

// Lies under the LOCALAPPDATA value that the fixture sets; the two must agree for a prepared file
// to be found.
constexpr const char* kConfig = "C:\\Users\\u\\AppData\\Local\\VeloraMediaControl\\config.ini";

// The monitor's platform is made on the monitor thread, after start-up has returned; the count is
// shared with those detached threads, which may outlive the test's fixture.
struct MonitorStarts {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    void add() {
        std::lock_guard lock(mutex);
        ++count;
        changed.notify_all();
    }
    // Waits until at least one start was seen; a minute stands for "never".
    int wait_for_first() {
        std::unique_lock lock(mutex);
        // The predicate is checked before waiting, so a start that came earlier is not missed, and
        // again after each wake-up, so a spurious one does not end the wait.
        changed.wait_for(lock, std::chrono::minutes(1), [this] { return count > 0; });
        return count;
    }
    // Reads the count without waiting, for the test that expects no start.
    int now() {
        std::lock_guard lock(mutex);
        return count;
    }
};

struct StartUp : ::testing::Test {
    FakeDesktop desktop;
    FakeSystem system{'\\'};
    std::shared_ptr<MonitorStarts> monitor_starts = std::make_shared<MonitorStarts>();
    // Overwritten at each presentation, so after `run` both fields describe the last one.
    std::size_t presented_items = 0;
    bool saw_demo_items = false;

    StartUp() {
        // Three displays lead to the three created windows that the demo test counts.
        desktop.displays = FakeDesktop::three_displays();
        system.set_environment_variable("LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local");
    }

    int run(std::vector<std::string> args) {
        NativePlatform native{desktop, system, {}, {}, {}, nullptr, nullptr};
        // The lambda holds its own shared pointer instead of `this`, so the counter stays alive
        // for a monitor thread that outlasts the fixture.
        native.monitor_platform = [starts = monitor_starts] {
            starts->add();
            return MonitorPlatform{};  // no sources: the thread ends at once
        };
        native.present_dock = [this](AppState& state, std::size_t index) {
            presented_items = state.items.size();
            saw_demo_items = !state.items.empty() && state.items.front().key.starts_with("demo:");
            // Clears the flag in place of real drawing, marking the dock as presented.
            state.docks[index].dirty = false;
        };
        return app_main(args, native);
    }
};

TEST_F(StartUp, DemoSwitchShowsTheDemonstrationEntriesWithoutAMonitor) {
    EXPECT_EQ(run({"velora-media-control", "--demo"}), 0);
    EXPECT_EQ(monitor_starts->now(), 0);
    EXPECT_TRUE(saw_demo_items);
    EXPECT_EQ(presented_items, 3U);
    EXPECT_EQ(desktop.count(CallKind::Create), 3U);
    // One tray icon serves the program, however many dock windows there are.
    EXPECT_EQ(desktop.count(CallKind::TrayAdd), 1U);
}

TEST_F(StartUp, LiveModeStartsTheMonitorAndShowsNothingYet) {
    EXPECT_EQ(run({"velora-media-control"}), 0);
    // The monitor thread may not have run yet when `run` returns, so the test has to wait for it.
    EXPECT_GE(monitor_starts->wait_for_first(), 1);
    EXPECT_FALSE(saw_demo_items);
    EXPECT_EQ(presented_items, 0U);
}

TEST_F(StartUp, UsesTheSavedLanguageForTheTrayTipAndWritesTheFileAtTheEnd) {
    system.put_file(kConfig, "language=en\nopacity=50\n");
    run({"velora-media-control", "--demo"});
    // Searches the text passed when the icon was added, so the test fails if the saved language is
    // loaded only after that.
    EXPECT_NE(
        desktop.calls.end(), std::find_if(desktop.calls.begin(), desktop.calls.end(), [](const auto& c) {
            return c.kind == CallKind::TrayAdd && c.text.starts_with("Velora Media Control · Double-click");
        }));
    // The loop ended without an Exit command: the teardown writes the settings as they stand.
    auto written = system.file(kConfig);
    ASSERT_TRUE(written.has_value());
    // Both values came from the prepared file, so they must survive being read at start-up and
    // written back at the end.
    EXPECT_NE(written->find("opacity=50\n"), std::string::npos);
    EXPECT_NE(written->find("language=en\n"), std::string::npos);
}

TEST_F(StartUp, WithoutALanguageTheTrayTipIsChinese) {
    // No settings file is prepared here, so no language has been chosen.
    run({"velora-media-control", "--demo"});
    ASSERT_FALSE(desktop.tray_tip.empty());
    EXPECT_NE(desktop.tray_tip.find("双击"), std::string::npos);
}

}  // namespace
}  // namespace velora
