// The PulseAudio source keeps its last listing until the server reports a change: every change a
// listing shows (volume, mute, a new or ended stream, another default sink, a stream moved) must
// reach the next answer. A private server with null sinks, and pacat playing silence as the app.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pulse/pulse_sessions.h"
#include "server_process.h"
#include "support/temp_dir.h"

namespace velora::platform::pulse {
namespace {

// One answer of the source, reduced to what a listing decides.
struct Heard {
    std::size_t sessions = 0;
    float volume = -1.0F;
    bool muted = false;
};

class PulseChanges : public ::testing::Test {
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
            "--disable-shm=yes", "--log-target=stderr", "--load=module-null-sink sink_name=first",
            "--load=module-null-sink sink_name=second",
            "--load=module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
        setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
        ASSERT_TRUE(eventually([] {
            return test::run_program({"pactl", "info"});
        })) << "PulseAudio did not start";
        ASSERT_TRUE(pactl({"set-default-sink", "first"}));
    }

    static bool pactl(std::vector<std::string> args) {
        args.insert(args.begin(), "pactl");
        return test::run_program(args);
    }

    // Waits for something another process does to arrive (bounded, against a hang).
    static bool eventually(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    Heard hear() {
        Heard heard;
        auto sessions = source_.default_device_sessions();
        if (!sessions) {
            return heard;
        }
        heard.sessions = sessions->size();
        if (!sessions->empty()) {
            auto volume = sessions->front()->volume();
            heard.volume = volume ? volume->master_volume().value_or(-1.0F) : -1.0F;
            heard.muted = volume && volume->mute().value_or(false);
        }
        return heard;
    }

    // The index of the one sink input, from `pactl list short sink-inputs`.
    static std::string input_index() {
        std::string out;
        if (!test::run_program({"pactl", "list", "short", "sink-inputs"}, &out)) {
            return {};
        }
        std::istringstream first(out);
        std::string index;
        first >> index;
        return index;
    }

    test::TempDir dir_;
    std::unique_ptr<test::ServerProcess> server_;
    PulseAudioSource source_;
};

bool near(float a, float b) {
    return a > b - 0.02F && a < b + 0.02F;
}

TEST_F(PulseChanges, EveryChangeTheServerMakesReachesTheNextAnswer) {
    EXPECT_EQ(hear().sessions, 0U);
    auto app = std::make_unique<test::ServerProcess>(
        std::vector<std::string>{"pacat", "--playback", "--raw", "--device=first", "/dev/zero"});
    ASSERT_TRUE(eventually([&] { return hear().sessions == 1; })) << "the new stream";
    const std::string index = input_index();
    ASSERT_FALSE(index.empty());
    EXPECT_TRUE(near(hear().volume, 1.0F));

    struct Step {
        const char* what;
        std::vector<std::string> command;
        std::function<bool(const Heard&)> heard;
    };
    const Step steps[] = {
        {"volume",
         {"set-sink-input-volume", index, "50%"},
         [](const Heard& h) { return near(h.volume, 0.5F); }},
        {"mute", {"set-sink-input-mute", index, "1"}, [](const Heard& h) { return h.muted; }},
        {"unmute", {"set-sink-input-mute", index, "0"}, [](const Heard& h) { return !h.muted; }},
        // Moved by hand, the stream stays on its sink when the default changes.
        {"the stream moved off the default sink",
         {"move-sink-input", index, "second"},
         [](const Heard& h) { return h.sessions == 0; }},
        {"the default sink moved to the stream",
         {"set-default-sink", "second"},
         [](const Heard& h) { return h.sessions == 1 && near(h.volume, 0.5F); }},
        {"the default sink moved away again",
         {"set-default-sink", "first"},
         [](const Heard& h) { return h.sessions == 0; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(pactl(step.command));
        EXPECT_TRUE(eventually([&] { return step.heard(hear()); }));
    }

    app.reset();
    EXPECT_TRUE(eventually([&] { return hear().sessions == 0; })) << "the ended stream";
}

}  // namespace
}  // namespace velora::platform::pulse
