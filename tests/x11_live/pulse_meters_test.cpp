// Peak meters against a private PulseAudio server with more streams than meters: the server never
// holds more than the bound, a poll never opens more than its share, muted streams get none, and
// every stream that sounds is measured within a few polls (the meters are handed on in turn).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "media/loudness.h"
#include "platform/pulse/pulse_sessions.h"
#include "server_process.h"
#include "support/temp_dir.h"

namespace velora::platform::pulse {
namespace {

constexpr int kStreams = 40;  // more than the 32 meters
constexpr int kMuted = 2;

class PulseMeters : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string socket = (dir_.path() / "pulse").string();
        mkdir((dir_.path() / "runtime").c_str(), 0700);
        mkdir((dir_.path() / "state").c_str(), 0700);
        setenv("PULSE_RUNTIME_PATH", (dir_.path() / "runtime").c_str(), 1);
        setenv("PULSE_STATE_PATH", (dir_.path() / "state").c_str(), 1);
        setenv("HOME", dir_.str().c_str(), 1);
        server_ = std::make_unique<test::ServerProcess>(std::vector<std::string>{
            "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--system=no",
            // Without real-time scheduling: forty clients connecting at once can take a real-time
            // daemon past its CPU limit (it is then killed), which is not what this test is about.
            "--realtime=no", "--high-priority=no", "--disable-shm=yes", "--log-target=stderr",
            "--load=module-null-sink sink_name=out",
            "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        ASSERT_TRUE(eventually([] { return test::run_program({"pactl", "info"}); })) << "PulseAudio did not start";
        ASSERT_TRUE(test::run_program({"pactl", "set-default-sink", "out"}));
    }

    static bool eventually(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Lines of `pactl list short <what>`.
    static std::vector<std::string> listed(const std::string& what) {
        std::string out;
        std::vector<std::string> lines;
        if (!test::run_program({"pactl", "list", "short", what}, &out)) {
            return lines;
        }
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    test::TempDir dir_;
    std::unique_ptr<test::ServerProcess> server_;
};

TEST_F(PulseMeters, BoundedMetersGoRoundEveryStreamThatSounds) {
    std::vector<std::unique_ptr<test::ServerProcess>> players;
    // Ten at a time: the server's socket refuses connections beyond its listen backlog.
    for (int i = 0; i < kStreams; ++i) {
        // Noise: loud in every block.
        players.push_back(std::make_unique<test::ServerProcess>(
            std::vector<std::string>{"pacat", "--playback", "--raw", "--device=out", "/dev/urandom"}));
        if ((i + 1) % 10 == 0) {
            const auto started = static_cast<std::size_t>(i + 1);
            ASSERT_TRUE(eventually([started] { return listed("sink-inputs").size() == started; }));
        }
    }
    // Mute the first streams before the source first looks.
    const std::vector<std::string> inputs = listed("sink-inputs");
    for (std::size_t i = 0; i < static_cast<std::size_t>(kMuted); ++i) {
        const std::string index = inputs[i].substr(0, inputs[i].find('\t'));
        ASSERT_TRUE(test::run_program({"pactl", "set-sink-input-mute", index, "1"}));
    }

    PulseAudioSource source;
    std::set<std::uint32_t> muted_pids;
    std::set<std::uint32_t> measured;
    std::set<std::uint32_t> sounding;
    std::size_t meters_before = 0;
    for (int poll = 0; poll < 10; ++poll) {
        auto sessions = source.default_device_sessions();
        ASSERT_TRUE(sessions.has_value()) << "poll " << poll;
        for (const auto& session : *sessions) {
            const auto pid = session->process_id();
            ASSERT_TRUE(pid.has_value());
            const auto volume = session->volume();
            const bool muted = volume && volume->mute().value_or(false);
            const std::optional<float> peak = session->peak();
            if (muted) {
                muted_pids.insert(*pid);
                EXPECT_FALSE(peak.has_value()) << "a muted stream is never measured";
                continue;
            }
            sounding.insert(*pid);
            if (peak && is_loud(*peak)) {
                measured.insert(*pid);
            }
        }
        // Our record streams on the server: never more than the bound, never more than 16 new.
        const std::size_t meters = listed("source-outputs").size();
        EXPECT_LE(meters, 32U) << "poll " << poll;
        EXPECT_LE(meters, meters_before + 16) << "poll " << poll;
        meters_before = meters;
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
    }
    EXPECT_EQ(muted_pids.size(), static_cast<std::size_t>(kMuted));
    EXPECT_EQ(sounding.size(), static_cast<std::size_t>(kStreams - kMuted));
    EXPECT_EQ(measured, sounding) << "every stream that sounds had a loud reading";
}

}  // namespace
}  // namespace velora::platform::pulse
