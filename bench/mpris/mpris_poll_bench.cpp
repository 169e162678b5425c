// One MPRIS poll (MprisManager::sessions) on a private session bus with N player names that never
// answer beside one player that does: the poll's cost must stay one deadline, not N bounds. The
// hung names back off over the polls (0.9 s, doubling to 30 s), so the mean over many polls falls
// well below the deadline; the first poll of a fresh manager pays it once.
//
// Needs dbus-daemon on PATH (started here, in a temporary folder, ended with the run).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/mpris/mpris_sessions.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using velora::platform::Duration;

constexpr Duration kDeadline = 500ms;

// A private bus for the whole run.
class PrivateBus {
  public:
    PrivateBus() {
        char pattern[] = "/tmp/velora-mpris-bench-XXXXXX";
        dir_ = mkdtemp(pattern) != nullptr ? pattern : "";
        const std::string socket = dir_ + "/bus";
        const std::string config = dir_ + "/bus.conf";
        std::ofstream(config)
            << "<busconfig><type>session</type><listen>unix:path=" << socket
            << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        std::string config_arg = "--config-file=" + config;
        char arg0[] = "dbus-daemon";
        char arg1[] = "--nofork";
        char arg2[] = "--nopidfile";
        char* argv[] = {arg0, arg1, arg2, config_arg.data(), nullptr};
        if (posix_spawnp(&pid_, "dbus-daemon", nullptr, nullptr, argv, environ) != 0) {
            pid_ = -1;
            return;
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 1);
        for (int i = 0; i < 500 && !std::filesystem::exists(socket); ++i) {
            std::this_thread::sleep_for(10ms);
        }
    }
    ~PrivateBus() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;
    bool ok() const { return pid_ > 0; }

  private:
    std::string dir_;
    pid_t pid_ = -1;
};

// The answering player: status and a short metadata, served from a thread.
class Player {
  public:
    Player() {
        sd_bus_open_user(&bus_);
        sd_bus_add_object(bus_, &slot_, "/org/mpris/MediaPlayer2", on_call, nullptr);
        sd_bus_request_name(bus_, "org.mpris.MediaPlayer2.zanswering", 0);
        thread_ = std::thread([this] {
            while (!stop_) {
                while (sd_bus_process(bus_, nullptr) > 0) {
                }
                sd_bus_wait(bus_, 20'000);
            }
        });
    }
    ~Player() {
        stop_ = true;
        thread_.join();
        sd_bus_slot_unref(slot_);
        sd_bus_flush_close_unref(bus_);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

  private:
    static int on_call(sd_bus_message* m, void* /*userdata*/, sd_bus_error* /*error*/) {
        if (sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get") <= 0) {
            return 0;
        }
        const char* interface = nullptr;
        const char* property = nullptr;
        if (sd_bus_message_read(m, "ss", &interface, &property) < 0) {
            return 0;
        }
        const std::string p(property);
        if (p == "PlaybackStatus") {
            return sd_bus_reply_method_return(m, "v", "s", "Playing");
        }
        if (p == "Metadata") {
            return sd_bus_reply_method_return(m, "v", "a{sv}", 1, "xesam:title", "s", "Bench Title");
        }
        return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownProperty", "none");
    }

    sd_bus* bus_ = nullptr;
    sd_bus_slot* slot_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

void BM_MprisPollWithHungNames(benchmark::State& state) {
    static PrivateBus bus;
    if (!bus.ok()) {
        state.SkipWithError("no dbus-daemon");
        return;
    }
    const auto hung_count = static_cast<int>(state.range(0));
    sd_bus* hung = nullptr;
    sd_bus_open_user(&hung);
    for (int i = 0; i < hung_count; ++i) {
        sd_bus_request_name(hung, ("org.mpris.MediaPlayer2.hung" + std::to_string(i)).c_str(), 0);
    }
    {
        Player player;
        velora::platform::mpris::MprisSessionSource source;
        auto manager = source.request_manager(kDeadline);
        std::size_t listed = 0;
        for (auto _ : state) {
            auto sessions = manager->sessions(kDeadline);
            listed = sessions ? sessions->size() : 0;
            benchmark::DoNotOptimize(listed);
            // The monitor polls every 900 ms; a shorter pause, not timed, keeps the run short and
            // still lets the back-off of the hung names show.
            state.PauseTiming();
            std::this_thread::sleep_for(100ms);
            state.ResumeTiming();
        }
        state.counters["listed"] = static_cast<double>(listed);
    }
    sd_bus_flush_close_unref(hung);
}
BENCHMARK(BM_MprisPollWithHungNames)
    ->Arg(0)
    ->Arg(1)
    ->Arg(5)
    ->Arg(20)
    ->Arg(50)
    ->Iterations(40)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
