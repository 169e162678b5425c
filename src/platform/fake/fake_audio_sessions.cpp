/*
 * Plays back audio sessions from specs that a test fills in and can go on changing. The source
 * wraps each spec in a new handle per query, and handle, source and test share the spec, so a
 * later change shows through handles already given out and commands on a volume are visible to the
 * test.
 */
#include "platform/fake/fake_audio_sessions.h"

namespace velora::platform::fake {
namespace {

class FakeSessionHandle final : public AudioSession {
  public:
    explicit FakeSessionHandle(std::shared_ptr<FakeAudioSessionSpec> spec) : spec_(std::move(spec)) {}

    std::optional<AudioSessionState> state() override { return spec_->state; }
    std::optional<std::uint32_t> process_id() override { return spec_->pid; }
    std::shared_ptr<AudioVolume> volume() override { return spec_->volume; }
    // Reads are counted even when the scripted peak is none.
    std::optional<float> peak() override {
        ++spec_->peak_reads;
        return spec_->peak;
    }

  private:
    std::shared_ptr<FakeAudioSessionSpec> spec_;
};

}  // namespace

std::optional<float> FakeAudioVolume::master_volume() {
    return fail_reads ? std::nullopt : std::optional<float>(volume);
}

std::optional<bool> FakeAudioVolume::mute() {
    return fail_reads ? std::nullopt : std::optional<bool>(muted);
}

bool FakeAudioVolume::set_master_volume(float level) {
    // Counted before the failure check, so refused attempts show up too; a refused write leaves
    // the old level in place.
    ++set_volume_calls;
    if (fail_writes) {
        return false;
    }
    volume = level;
    return true;
}

bool FakeAudioVolume::set_mute(bool m) {
    ++set_mute_calls;
    if (fail_writes) {
        return false;
    }
    muted = m;
    return true;
}

std::shared_ptr<FakeAudioSessionSpec> FakeAudioSessionSource::add(std::uint32_t pid, const std::string& path,
                                                                  float peak, float volume, bool muted) {
    auto spec = std::make_shared<FakeAudioSessionSpec>();
    spec->pid = pid;
    spec->peak = peak;
    // Replaces the volume object the spec was built with, so the start values do not count as set
    // calls.
    spec->volume = std::make_shared<FakeAudioVolume>(volume, muted);
    sessions.push_back(spec);
    // Paths are kept per process: a second session with the same pid overwrites the path for both.
    process_paths[pid] = path;
    return spec;
}

std::optional<std::vector<std::unique_ptr<AudioSession>>> FakeAudioSessionSource::default_device_sessions() {
    // A missing device gives none, whereas a device without sessions gives an empty list.
    if (!device_available) {
        return std::nullopt;
    }
    std::vector<std::unique_ptr<AudioSession>> out;
    out.reserve(sessions.size());
    for (const auto& spec : sessions) {
        out.push_back(std::make_unique<FakeSessionHandle>(spec));
    }
    return out;
}

std::optional<std::string> FakeAudioSessionSource::process_image_path(std::uint32_t pid) {
    auto it = process_paths.find(pid);
    if (it == process_paths.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace velora::platform::fake
