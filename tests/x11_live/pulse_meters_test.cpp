// Peak meters against a private PulseAudio server with more streams that can sound than there are
// meters: the server never holds more than the bound, meters are opened a share per poll, muted
// streams get none, and every stream that is heard is measured loud within a few polls (the meters
// are handed on in turn).
//
// A PulseAudio sink mixes at most 32 streams that have samples at a time (muted ones count); any
// further one is dropped unheard and a meter on it reads silence, rightly. So forty noise streams
// cannot all be loud. Streams whose player holds them open without sending take no place in the
// mix, yet they are playing and not muted, so they get meters like any other: with eight of them
// listed first, 38 streams can sound, the first 32 meters go to the eight silent ones and 24 noisy
// ones, and the last six noisy ones are measured only if the meters go round.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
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

constexpr std::size_t kStalled = 8;  // playing, never sent a sample: silent, in no mixing slot
constexpr std::size_t kNoisy = 32;   // exactly the sink's mixing slots, so each one is heard
constexpr std::size_t kMuted = 2;    // of the noisy ones
constexpr std::size_t kMaxMeters = 32;
constexpr std::size_t kOpensPerPoll = 16;
constexpr int kMaxPolls = 15;

// The write end of a FIFO, held open so that a player reading it waits for samples that never
// come instead of seeing the end of its input.
class HeldFifo {
  public:
    explicit HeldFifo(const std::string& path) : path_(path) {
        if (mkfifo(path.c_str(), 0600) == 0) {
            // Read-write: an open for writing alone would wait for the first reader.
            fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
        }
    }
    ~HeldFifo() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    HeldFifo(const HeldFifo&) = delete;
    HeldFifo& operator=(const HeldFifo&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int fd_ = -1;
};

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
        ASSERT_TRUE(eventually([] {
            return test::run_program({"pactl", "info"});
        })) << "PulseAudio did not start";
        ASSERT_TRUE(test::run_program({"pactl", "set-default-sink", "out"}));
    }

    static bool eventually(const std::function<bool()>& done,
                           std::chrono::seconds within = std::chrono::seconds(20)) {
        const auto limit = std::chrono::steady_clock::now() + within;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

    static std::string index_of(const std::string& line) { return line.substr(0, line.find('\t')); }

    // Starts `count` players of `input`, one at a time, each listed by the server before the next
    // starts: a busy server refuses connections beyond its listen backlog, and a refused player
    // ends, so it is started again.
    void play(const std::string& input, std::size_t count, std::set<std::uint32_t>* pids) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t want = players_.size() + 1;
            bool playing = false;
            for (int attempt = 0; attempt < 3 && !playing; ++attempt) {
                auto player = std::make_unique<test::ServerProcess>(
                    std::vector<std::string>{"pacat", "--playback", "--raw", "--device=out", input});
                ASSERT_TRUE(player->started());
                playing = eventually([want] { return listed("sink-inputs").size() == want; },
                                     std::chrono::seconds(5));
                if (playing) {
                    pids->insert(static_cast<std::uint32_t>(player->pid()));
                    players_.push_back(std::move(player));
                } else {
                    player.reset();  // a late connection must not be counted as the next one
                    ASSERT_TRUE(eventually([want] { return listed("sink-inputs").size() == want - 1; }));
                }
            }
            ASSERT_TRUE(playing) << "stream " << want << " of " << input;
        }
    }

    test::TempDir dir_;
    std::unique_ptr<test::ServerProcess> server_;
    std::vector<std::unique_ptr<test::ServerProcess>> players_;
};

TEST_F(PulseMeters, BoundedMetersGoRoundEveryStreamThatIsHeard) {
    HeldFifo fifo((dir_.path() / "never").string());
    ASSERT_TRUE(fifo.ok());
    std::set<std::uint32_t> stalled;
    std::set<std::uint32_t> noisy;
    // The stalled streams first: they are listed first and take the first meters.
    ASSERT_NO_FATAL_FAILURE(play(fifo.path(), kStalled, &stalled));
    ASSERT_NO_FATAL_FAILURE(play("/dev/urandom", kNoisy, &noisy));
    // Mute two noisy ones (listed after the stalled) before the source first looks.
    const std::vector<std::string> inputs = listed("sink-inputs");
    ASSERT_EQ(inputs.size(), kStalled + kNoisy);
    for (std::size_t i = kStalled; i < kStalled + kMuted; ++i) {
        ASSERT_TRUE(test::run_program({"pactl", "set-sink-input-mute", index_of(inputs[i]), "1"}));
    }

    PulseAudioSource source;
    std::set<std::uint32_t> muted;
    std::set<std::uint32_t> sounding;
    std::set<std::uint32_t> loud;
    std::set<std::string> meters_seen;  // every record stream the server listed, by index
    std::set<std::uint32_t> heard;      // the noisy streams not muted: filled at the first poll
    for (int poll = 0; poll < kMaxPolls && (poll == 0 || loud != heard); ++poll) {
        auto sessions = source.default_device_sessions();
        ASSERT_TRUE(sessions.has_value()) << "poll " << poll;
        for (const auto& session : *sessions) {
            const auto pid = session->process_id();
            ASSERT_TRUE(pid.has_value());
            const auto volume = session->volume();
            const bool is_muted = volume && volume->mute().value_or(false);
            const std::optional<float> peak = session->peak();
            if (is_muted) {
                muted.insert(*pid);
                EXPECT_FALSE(peak.has_value()) << "a muted stream is never measured";
                continue;
            }
            sounding.insert(*pid);
            if (noisy.contains(*pid)) {
                heard.insert(*pid);
            }
            if (peak && is_loud(*peak)) {
                loud.insert(*pid);
            }
        }
        // Our record streams on the server: never more than the bound. A meter opened at one poll
        // may be listed only at the next, so the opens per poll are checked as a running total.
        const std::vector<std::string> meters = listed("source-outputs");
        EXPECT_LE(meters.size(), kMaxMeters) << "poll " << poll;
        for (const std::string& line : meters) {
            meters_seen.insert(index_of(line));
        }
        EXPECT_LE(meters_seen.size(), kOpensPerPoll * static_cast<std::size_t>(poll + 1)) << "poll " << poll;
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
    }
    EXPECT_EQ(muted.size(), kMuted);
    EXPECT_EQ(sounding.size(), kStalled + kNoisy - kMuted) << "more streams can sound than there are meters";
    EXPECT_EQ(heard.size(), kNoisy - kMuted);
    EXPECT_GT(meters_seen.size(), kMaxMeters) << "the meters were handed on";
    EXPECT_EQ(loud, heard) << "every stream that is heard had a loud reading, and no silent one did";
}

}  // namespace
}  // namespace velora::platform::pulse
