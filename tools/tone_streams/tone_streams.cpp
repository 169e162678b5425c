// tone_streams N [PID...]: N playback streams of a 441 Hz tone on the default sink, all from one
// client, until SIGTERM or SIGINT. A sound server takes a bounded number of clients (PulseAudio 64),
// so many paplay processes cannot stand for many streams; one client can hold hundreds.
//
// With PIDs, stream i says it belongs to process PID i (application.process.id, and the binary that
// process runs as application.process.binary), as a stream of that player would: N players each
// with a stream of its own, beyond the server's client limit (bench/players_cpu.py --streams).
#include <limits.h>
#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kRate = 44100;
constexpr std::uint32_t kPeriod = 100;  // frames of one cycle of 441 Hz
constexpr int kMaxStreams = 2000;

struct Tone {
    pa_stream* stream = nullptr;
    std::uint32_t frame = 0;
};

struct Player {
    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    int count = 0;
    std::vector<std::string> owners;  // process id per stream, when given
    std::vector<std::unique_ptr<Tone>> tones;
};

// The file name of the executable process `pid` runs, or empty.
std::string binary_of(const std::string& pid) {
    char target[PATH_MAX];
    const std::string link = "/proc/" + pid + "/exe";
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) {
        return {};
    }
    const std::string_view path(target, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void on_write(pa_stream* s, std::size_t bytes, void* userdata) {
    auto* tone = static_cast<Tone*>(userdata);
    void* data = nullptr;
    if (pa_stream_begin_write(s, &data, &bytes) < 0 || data == nullptr) {
        return;
    }
    auto* out = static_cast<std::int16_t*>(data);
    const std::size_t frames = bytes / (2 * sizeof(std::int16_t));
    for (std::size_t i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * static_cast<double>(tone->frame) / kPeriod;
        const auto v = static_cast<std::int16_t>(8000.0 * std::sin(phase));
        out[2 * i] = v;
        out[2 * i + 1] = v;
        tone->frame = (tone->frame + 1) % kPeriod;
    }
    pa_stream_write(s, data, frames * 2 * sizeof(std::int16_t), nullptr, 0, PA_SEEK_RELATIVE);
}

void open_streams(Player& p) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kRate;
    spec.channels = 2;
    for (int i = 0; i < p.count; ++i) {
        auto tone = std::make_unique<Tone>();
        pa_proplist* props = pa_proplist_new();
        if (static_cast<std::size_t>(i) < p.owners.size()) {
            // A stream's own properties win over the client's when the server merges them.
            pa_proplist_sets(props, PA_PROP_APPLICATION_PROCESS_ID, p.owners[i].c_str());
            if (const std::string binary = binary_of(p.owners[i]); !binary.empty()) {
                pa_proplist_sets(props, PA_PROP_APPLICATION_PROCESS_BINARY, binary.c_str());
                pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, binary.c_str());
            }
        }
        tone->stream = pa_stream_new_with_proplist(p.context, "tone", &spec, nullptr, props);
        pa_proplist_free(props);
        if (tone->stream == nullptr) {
            std::fprintf(stderr, "tone_streams: stream %d: %s\n", i,
                         pa_strerror(pa_context_errno(p.context)));
            return;
        }
        pa_stream_set_write_callback(tone->stream, on_write, tone.get());
        if (pa_stream_connect_playback(tone->stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) <
            0) {
            std::fprintf(stderr, "tone_streams: connect %d: %s\n", i,
                         pa_strerror(pa_context_errno(p.context)));
            return;
        }
        p.tones.push_back(std::move(tone));
    }
}

void on_state(pa_context* c, void* userdata) {
    auto* p = static_cast<Player*>(userdata);
    switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            open_streams(*p);
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            pa_mainloop_quit(p->loop, 1);
            break;
        default:
            break;
    }
}

void on_signal(pa_mainloop_api* /*api*/, pa_signal_event* /*e*/, int /*sig*/, void* userdata) {
    pa_mainloop_quit(static_cast<Player*>(userdata)->loop, 0);
}

}  // namespace

int main(int argc, char** argv) {
    Player p;
    const std::string_view arg = argc >= 2 ? argv[1] : "";
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), p.count);
    bool ok = !arg.empty() && ec == std::errc() && end == arg.data() + arg.size() && p.count >= 0 &&
              p.count <= kMaxStreams && argc - 2 <= p.count;
    for (int i = 2; ok && i < argc; ++i) {
        const std::string_view pid = argv[i];
        unsigned value = 0;
        const auto [pend, pec] = std::from_chars(pid.data(), pid.data() + pid.size(), value);
        ok = !pid.empty() && pec == std::errc() && pend == pid.data() + pid.size() && value > 0;
        p.owners.emplace_back(pid);
    }
    if (!ok) {
        std::fprintf(stderr, "usage: tone_streams N [PID...]   (0..%d streams, at most N process ids)\n",
                     kMaxStreams);
        return 2;
    }
    p.loop = pa_mainloop_new();
    pa_mainloop_api* api = pa_mainloop_get_api(p.loop);
    pa_signal_init(api);
    pa_signal_new(SIGTERM, on_signal, &p);
    pa_signal_new(SIGINT, on_signal, &p);
    p.context = pa_context_new(api, "tone_streams");
    pa_context_set_state_callback(p.context, on_state, &p);
    if (pa_context_connect(p.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        std::fprintf(stderr, "tone_streams: %s\n", pa_strerror(pa_context_errno(p.context)));
        return 1;
    }
    int result = 0;
    pa_mainloop_run(p.loop, &result);
    for (auto& tone : p.tones) {
        pa_stream_disconnect(tone->stream);
        pa_stream_unref(tone->stream);
    }
    pa_context_disconnect(p.context);
    pa_context_unref(p.context);
    pa_signal_done();
    pa_mainloop_free(p.loop);
    return result;
}
