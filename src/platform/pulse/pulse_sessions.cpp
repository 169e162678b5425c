#include "platform/pulse/pulse_sessions.h"

#include <pulse/pulseaudio.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/posix/process_path.h"
#include "platform/pulse/meter_plan.h"
#include "text/peer_text.h"

namespace velora::platform::pulse {
namespace {

constexpr auto kConnectTimeout = std::chrono::milliseconds(1500);
constexpr auto kOperationTimeout = std::chrono::milliseconds(1000);
constexpr auto kReconnectInterval = std::chrono::seconds(2);
constexpr const char* kApplicationId = "velora-media-control";
// A peak-detect stream's samples are each the loudest of a block of the stream's own samples, so
// every sample counts at any rate and the highest value between two polls is the same at 10 Hz as
// at 144 Hz; the rate only sets how soon the last block arrives. Each delivery carries four of
// them (400 ms): every 900 ms poll sees at least two deliveries, and the server wakes for a meter
// two and a half times a second instead of the 25 of a mixer's live level bar.
constexpr std::uint32_t kPeakRate = 10;
constexpr std::uint32_t kPeaksPerDelivery = 4;
// A meter costs the sound server work in its real-time thread at every mixing step: a bounded
// number exist at once and few start per poll (see meter_plan.h).
constexpr MeterLimits kMeterLimits{32, 16, 2, 8};
// How many readings in a row an open meter without new samples repeats its last peak.
constexpr int kReadingsKeptWithoutSamples = 1;

}  // namespace

namespace {

struct InputFacts {
    std::uint32_t index = 0;
    std::uint32_t sink = 0;
    std::optional<std::uint32_t> pid;
    std::string binary;
    std::string application_id;
    pa_cvolume volume{};
    bool has_volume = true;
    bool mute = false;
    bool corked = false;
};

// What one listing of the server found; kept until the server reports a change.
struct Listing {
    PulseCore* core = nullptr;
    std::vector<InputFacts> inputs;
    std::string default_sink;
    std::optional<std::uint32_t> sink_index;
    std::optional<std::uint32_t> monitor_source;
};

}  // namespace

// One peak-detect stream on the sink's monitor, restricted to one sink input. A PulseAudio sink
// mixes at most 32 inputs that have samples and drops the others unheard, handing their
// restricted streams silence: a meter on a dropped input reads 0, which is how it sounds.
struct Meter {
    pa_stream* stream = nullptr;
    float peak = 0.0F;       // the highest since the last take, while `fresh`
    bool fresh = false;      // samples arrived since the last take
    bool delivered = false;  // samples ever arrived

    // The highest sample since the previous take; none when nothing arrived in between (the sink
    // mixes in blocks as long as its players' latency, up to two seconds: no samples is no news,
    // not silence).
    std::optional<float> take() {
        if (!fresh) {
            return std::nullopt;
        }
        fresh = false;
        return std::clamp(peak, 0.0F, 1.0F);
    }

    ~Meter() {
        if (stream != nullptr) {
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
    }

    static void on_read(pa_stream* s, std::size_t /*length*/, void* userdata) noexcept {
        auto* self = static_cast<Meter*>(userdata);
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_readable_size(s) > 0) {
            if (pa_stream_peek(s, &data, &bytes) < 0) {
                return;
            }
            if (data == nullptr && bytes > 0) {
                pa_stream_drop(s);  // a hole in the stream
                continue;
            }
            if (data == nullptr) {
                return;
            }
            const auto* samples = static_cast<const float*>(data);
            for (std::size_t i = 0; i < bytes / sizeof(float); ++i) {
                float v = std::fabs(samples[i]);
                if (!std::isnan(v) && (!self->fresh || v > self->peak)) {
                    self->peak = v;
                    self->fresh = true;
                    self->delivered = true;
                }
            }
            pa_stream_drop(s);
        }
    }
};

// A sink input that can sound: its meter while it holds one, and its last reading. Between two
// turns with a meter it answers with the reading its meter last gave.
struct StreamLevel {
    std::unique_ptr<Meter> meter;
    std::optional<std::uint64_t> opened_poll;
    std::uint64_t waiting_since = 0;
    std::optional<float> last_peak;
    // Readings in a row whose meter had no samples. One such reading keeps the last peak (the sink
    // mixes in blocks); a second reads silence, so a stream whose samples stopped coming (the server
    // stopped, the stream stalled) does not stay loud on an old reading.
    int readings_without_samples = 0;
};

// The main loop and context one connection lives on. Everything in it is touched with the main
// loop's lock held: the protocol's callbacks run on the loop's own thread.
struct PulseCore {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    bool running = false;
    std::map<std::uint32_t, StreamLevel> levels;  // sink inputs that can sound, by index
    std::uint64_t poll = 0;
    std::map<std::uint32_t, std::string> binaries;  // pid -> application.process.binary
    // The server reports every change of the default sink, of sinks and of sink inputs (volume,
    // mute, cork, properties, moves) on the subscription; until one comes, the last listing stands.
    bool subscribed = false;
    bool changed = true;
    std::optional<Listing> listing;

    ~PulseCore();

    bool ready() const { return context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY; }

    // Waits (lock held) until `done` or the deadline; the loop thread signals on every callback.
    template <typename Done>
    bool wait_until(Done done, std::chrono::milliseconds timeout);
    bool wait_operation(pa_operation* op, std::chrono::milliseconds timeout);
};

PulseCore::~PulseCore() {
    if (loop != nullptr) {
        pa_threaded_mainloop_lock(loop);
        levels.clear();
        if (context != nullptr) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_unlock(loop);
        if (running) {
            pa_threaded_mainloop_stop(loop);
        }
        pa_threaded_mainloop_free(loop);
    }
}

namespace {

struct Deadline {
    PulseCore* core = nullptr;
    bool expired = false;
};

void on_deadline(pa_mainloop_api* /*api*/, pa_time_event* /*e*/, const timeval* /*tv*/,
                 void* userdata) noexcept {
    auto* d = static_cast<Deadline*>(userdata);
    d->expired = true;
    pa_threaded_mainloop_signal(d->core->loop, 0);
}

void signal_loop(pa_context* /*c*/, void* userdata) noexcept {
    pa_threaded_mainloop_signal(static_cast<PulseCore*>(userdata)->loop, 0);
}

void on_server_change(pa_context* /*c*/, pa_subscription_event_type_t /*event*/, std::uint32_t /*index*/,
                      void* userdata) noexcept {
    static_cast<PulseCore*>(userdata)->changed = true;
}

struct Subscribing {
    PulseCore* core = nullptr;
    bool accepted = false;
};

void on_subscribed(pa_context* /*c*/, int success, void* userdata) noexcept {
    auto* s = static_cast<Subscribing*>(userdata);
    s->accepted = success != 0;
    pa_threaded_mainloop_signal(s->core->loop, 0);
}

}  // namespace

template <typename Done>
bool PulseCore::wait_until(Done done, std::chrono::milliseconds timeout) {
    if (done()) {
        return true;
    }
    // pa_threaded_mainloop_wait has no time-out of its own: a timer on the loop wakes us at the
    // deadline, so a server that stops answering costs at most `timeout`.
    Deadline deadline{this, false};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop);
    timeval tv{};
    pa_timeval_add(pa_gettimeofday(&tv), static_cast<pa_usec_t>(timeout.count()) * PA_USEC_PER_MSEC);
    pa_time_event* event = api->time_new(api, &tv, on_deadline, &deadline);
    while (!done() && !deadline.expired) {
        pa_threaded_mainloop_wait(loop);
    }
    api->time_free(event);
    return done();
}

bool PulseCore::wait_operation(pa_operation* op, std::chrono::milliseconds timeout) {
    if (op == nullptr) {
        return false;
    }
    bool finished = wait_until([op] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, timeout);
    if (!finished) {
        pa_operation_cancel(op);
    }
    bool ok = finished && pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    return ok;
}

namespace {

struct Lock {
    pa_threaded_mainloop* loop;
    explicit Lock(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
    ~Lock() { pa_threaded_mainloop_unlock(loop); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
};

void on_server_info(pa_context* /*c*/, const pa_server_info* info, void* userdata) noexcept {
    auto* l = static_cast<Listing*>(userdata);
    if (info != nullptr && info->default_sink_name != nullptr) {
        l->default_sink = info->default_sink_name;
    }
    pa_threaded_mainloop_signal(l->core->loop, 0);
}

void on_sink_info(pa_context* /*c*/, const pa_sink_info* info, int eol, void* userdata) noexcept {
    auto* l = static_cast<Listing*>(userdata);
    if (eol == 0 && info != nullptr) {
        l->sink_index = info->index;
        l->monitor_source = info->monitor_source;
    }
    pa_threaded_mainloop_signal(l->core->loop, 0);
}

void on_sink_input(pa_context* /*c*/, const pa_sink_input_info* info, int eol, void* userdata) noexcept {
    auto* l = static_cast<Listing*>(userdata);
    if (eol == 0 && info != nullptr) {
        InputFacts f;
        f.index = info->index;
        f.sink = info->sink;
        f.volume = info->volume;
        f.has_volume = info->has_volume != 0;
        f.mute = info->mute != 0;
        f.corked = info->corked != 0;
        if (const char* pid = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_ID);
            pid != nullptr) {
            std::uint32_t value = 0;
            auto [ptr, ec] = std::from_chars(pid, pid + strnlen(pid, 16), value);
            if (ec == std::errc()) {
                f.pid = value;
            }
        }
        if (const char* b = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
            b != nullptr) {
            f.binary = capped_peer_text(b);
        }
        if (const char* id = pa_proplist_gets(info->proplist, PA_PROP_APPLICATION_ID); id != nullptr) {
            f.application_id = capped_peer_text(id);
        }
        l->inputs.push_back(std::move(f));
    }
    pa_threaded_mainloop_signal(l->core->loop, 0);
}

void on_success(pa_context* /*c*/, int /*success*/, void* userdata) noexcept {
    pa_threaded_mainloop_signal(static_cast<PulseCore*>(userdata)->loop, 0);
}

class PulseVolume final : public AudioVolume {
  public:
    PulseVolume(std::shared_ptr<PulseCore> core, std::uint32_t index, pa_cvolume volume, bool mute)
        : core_(std::move(core)), index_(index), volume_(volume), mute_(mute) {}

    // The level is the fraction of the server's normal volume, the percentage every Linux mixer
    // (pactl, pavucontrol, the desktop's sound settings) shows, so 30 % on the card is 30 % there.
    // Amplified streams (above 100 %) read as full.
    std::optional<float> master_volume() override {
        return static_cast<float>(std::min(
            1.0, static_cast<double>(pa_cvolume_max(&volume_)) / static_cast<double>(PA_VOLUME_NORM)));
    }
    std::optional<bool> mute() override { return mute_; }

    bool set_master_volume(float level) override {
        Lock lock(core_->loop);
        if (!core_->ready()) {
            return false;
        }
        pa_cvolume target = volume_;
        const auto v = static_cast<pa_volume_t>(std::lround(std::clamp(static_cast<double>(level), 0.0, 1.0) *
                                                            static_cast<double>(PA_VOLUME_NORM)));
        // Scaling the loudest channel to the level keeps the balance between channels.
        if (pa_cvolume_max(&target) == PA_VOLUME_MUTED) {
            pa_cvolume_set(&target, target.channels == 0 ? 1 : target.channels, v);
        } else {
            pa_cvolume_scale(&target, v);
        }
        bool ok = core_->wait_operation(
            pa_context_set_sink_input_volume(core_->context, index_, &target, on_success, core_.get()),
            kOperationTimeout);
        if (ok) {
            volume_ = target;
        }
        return ok;
    }

    bool set_mute(bool muted) override {
        Lock lock(core_->loop);
        if (!core_->ready()) {
            return false;
        }
        bool ok = core_->wait_operation(
            pa_context_set_sink_input_mute(core_->context, index_, muted ? 1 : 0, on_success, core_.get()),
            kOperationTimeout);
        if (ok) {
            mute_ = muted;
        }
        return ok;
    }

  private:
    std::shared_ptr<PulseCore> core_;
    std::uint32_t index_;
    pa_cvolume volume_;
    bool mute_;
};

class PulseSession final : public AudioSession {
  public:
    PulseSession(std::shared_ptr<PulseCore> core, const InputFacts& facts)
        : core_(std::move(core)),
          index_(facts.index),
          pid_(facts.pid),
          corked_(facts.corked),
          volume_(facts.has_volume
                      ? std::make_shared<PulseVolume>(core_, facts.index, facts.volume, facts.mute)
                      : nullptr) {}

    std::optional<AudioSessionState> state() override {
        // A corked (paused) stream is still there but silent, like an inactive session.
        return corked_ ? AudioSessionState::Inactive : AudioSessionState::Active;
    }
    std::optional<std::uint32_t> process_id() override { return pid_; }
    std::shared_ptr<AudioVolume> volume() override { return volume_; }
    std::optional<float> peak() override {
        Lock lock(core_->loop);
        auto it = core_->levels.find(index_);
        if (it == core_->levels.end()) {
            return std::nullopt;
        }
        StreamLevel& level = it->second;
        if (level.meter) {
            if (const std::optional<float> p = level.meter->take()) {
                level.last_peak = p;
                level.readings_without_samples = 0;
            } else if (level.meter->delivered &&
                       ++level.readings_without_samples > kReadingsKeptWithoutSamples) {
                level.last_peak = 0.0F;
            }
        }
        return level.last_peak;
    }

  private:
    std::shared_ptr<PulseCore> core_;
    std::uint32_t index_;
    std::optional<std::uint32_t> pid_;
    bool corked_;
    std::shared_ptr<AudioVolume> volume_;
};

std::unique_ptr<Meter> open_meter(PulseCore& core, std::uint32_t monitor_source, std::uint32_t input_index) {
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32;
    spec.channels = 1;
    spec.rate = kPeakRate;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, kApplicationId);
    pa_stream* s = pa_stream_new_with_proplist(core.context, "Peak detect", &spec, nullptr, props);
    pa_proplist_free(props);
    if (s == nullptr) {
        return nullptr;
    }
    auto meter = std::make_unique<Meter>();
    meter->stream = s;
    pa_stream_set_monitor_stream(s, input_index);
    pa_stream_set_read_callback(s, Meter::on_read, meter.get());
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(sizeof(float) * kPeaksPerDelivery);
    std::string source = std::to_string(monitor_source);
    auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT |
                                       PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
    if (pa_stream_connect_record(s, source.c_str(), &attr, flags) < 0) {
        return nullptr;
    }
    return meter;
}

}  // namespace

PulseAudioSource::PulseAudioSource() = default;
PulseAudioSource::~PulseAudioSource() = default;

bool PulseAudioSource::ensure_connected() {
    if (core_ && core_->ready()) {
        return true;
    }
    auto now = std::chrono::steady_clock::now();
    if (attempted_ && now - last_attempt_ < kReconnectInterval) {
        return false;  // a missing server is not asked for again at every poll
    }
    attempted_ = true;
    last_attempt_ = now;
    core_.reset();

    auto core = std::make_shared<PulseCore>();
    core->loop = pa_threaded_mainloop_new();
    if (core->loop == nullptr) {
        return false;
    }
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Velora Media Control");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, kApplicationId);
    core->context =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(core->loop), "Velora Media Control", props);
    pa_proplist_free(props);
    if (core->context == nullptr) {
        return false;
    }
    pa_context_set_state_callback(core->context, signal_loop, core.get());
    if (pa_context_connect(core->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return false;
    }
    if (pa_threaded_mainloop_start(core->loop) < 0) {
        return false;
    }
    core->running = true;
    bool ready = false;
    {
        Lock lock(core->loop);
        core->wait_until(
            [&] {
                auto s = pa_context_get_state(core->context);
                return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
            },
            kConnectTimeout);
        ready = core->ready();
        if (ready) {
            // Without the subscription every poll lists the server anew.
            pa_context_set_subscribe_callback(core->context, on_server_change, core.get());
            Subscribing subscribing{core.get(), false};
            const auto mask = static_cast<pa_subscription_mask_t>(
                PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SINK_INPUT);
            core->subscribed =
                core->wait_operation(pa_context_subscribe(core->context, mask, on_subscribed, &subscribing),
                                     kOperationTimeout) &&
                subscribing.accepted;
        }
    }
    if (!ready) {
        return false;
    }
    core_ = std::move(core);
    return true;
}

std::optional<std::vector<std::unique_ptr<AudioSession>>> PulseAudioSource::default_device_sessions() {
    if (!ensure_connected()) {
        return std::nullopt;
    }
    PulseCore& core = *core_;
    Lock lock(core.loop);
    if (!core.subscribed || core.changed || !core.listing) {
        // Cleared before asking: a change while the answers come in asks again at the next poll.
        core.changed = false;
        core.listing.reset();
        Listing listing;
        listing.core = &core;
        if (!core.wait_operation(pa_context_get_server_info(core.context, on_server_info, &listing),
                                 kOperationTimeout) ||
            listing.default_sink.empty()) {
            return std::nullopt;
        }
        if (!core.wait_operation(pa_context_get_sink_info_by_name(core.context, listing.default_sink.c_str(),
                                                                  on_sink_info, &listing),
                                 kOperationTimeout) ||
            !listing.sink_index) {
            return std::nullopt;
        }
        if (!core.wait_operation(pa_context_get_sink_input_info_list(core.context, on_sink_input, &listing),
                                 kOperationTimeout)) {
            return std::nullopt;
        }
        core.listing = std::move(listing);
    }
    const Listing& listing = *core.listing;

    const auto own_pid = static_cast<std::uint32_t>(getpid());
    const std::uint64_t poll = ++core.poll;
    std::vector<std::unique_ptr<AudioSession>> sessions;
    std::map<std::uint32_t, StreamLevel> levels;
    std::vector<MeterCandidate> candidates;
    core.binaries.clear();
    for (const InputFacts& f : listing.inputs) {
        if (f.sink != *listing.sink_index || f.application_id == kApplicationId ||
            (f.pid && *f.pid == own_pid)) {
            continue;
        }
        if (f.pid && !f.binary.empty()) {
            core.binaries[*f.pid] = f.binary;
        }
        sessions.push_back(std::make_unique<PulseSession>(core_, f));
        // Only a stream that can sound is measured: the poll reads no peak of a paused or muted
        // one, and its meter would cost the server as much as a playing one's.
        if (f.corked || f.mute || !listing.monitor_source) {
            continue;
        }
        StreamLevel level;
        if (auto old = core.levels.find(f.index); old != core.levels.end()) {
            level = std::move(old->second);
        } else {
            level.waiting_since = poll;
        }
        candidates.push_back(
            {f.index, level.opened_poll, level.waiting_since, level.meter && level.meter->delivered});
        levels.emplace(f.index, std::move(level));
    }
    // Meters of streams that went, paused or were muted close here, with the old map.
    core.levels = std::move(levels);

    const MeterPlan plan = plan_meters(candidates, poll, kMeterLimits);
    for (const std::uint32_t index : plan.close) {
        StreamLevel& level = core.levels[index];
        // What the meter gathered since the last reading is this poll's answer for the stream.
        if (level.meter) {
            if (const std::optional<float> p = level.meter->take()) {
                level.last_peak = p;
            }
        }
        level.meter.reset();
        level.opened_poll.reset();
        level.waiting_since = poll;
    }
    for (const std::uint32_t index : plan.open) {
        StreamLevel& level = core.levels[index];
        level.meter = open_meter(core, *listing.monitor_source, index);
        if (level.meter) {
            level.opened_poll = poll;
            level.readings_without_samples = 0;
        }
    }
    return sessions;
}

std::optional<std::string> PulseAudioSource::process_image_path(std::uint32_t pid) {
    if (auto exe = posix::process_executable_path(pid)) {
        return exe;
    }
    // A process we cannot look into (another user's, a sandbox's) still has the binary name the
    // stream reported.
    if (core_) {
        Lock lock(core_->loop);
        if (auto it = core_->binaries.find(pid); it != core_->binaries.end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

std::uint32_t PulseAudioSource::current_process_id() {
    return static_cast<std::uint32_t>(getpid());
}

}  // namespace velora::platform::pulse
