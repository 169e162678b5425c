// tone_streams N: N playback streams of a 441 Hz tone on the default sink, all from one client,
// until SIGTERM or SIGINT. A sound server takes a bounded number of clients (PulseAudio 64), so
// many paplay processes cannot stand for many streams; one client can hold hundreds.
#include <pulse/pulseaudio.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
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
    std::vector<std::unique_ptr<Tone>> tones;
};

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
        tone->stream = pa_stream_new(p.context, "tone", &spec, nullptr);
        if (tone->stream == nullptr) {
            std::fprintf(stderr, "tone_streams: stream %d: %s\n", i, pa_strerror(pa_context_errno(p.context)));
            return;
        }
        pa_stream_set_write_callback(tone->stream, on_write, tone.get());
        if (pa_stream_connect_playback(tone->stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) < 0) {
            std::fprintf(stderr, "tone_streams: connect %d: %s\n", i, pa_strerror(pa_context_errno(p.context)));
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
    const std::string_view arg = argc == 2 ? argv[1] : "";
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), p.count);
    if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size() || p.count < 0 || p.count > kMaxStreams) {
        std::fprintf(stderr, "usage: tone_streams N   (0..%d streams)\n", kMaxStreams);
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
