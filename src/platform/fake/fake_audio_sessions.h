// Scriptable audio sessions of a pretend default output device. Tests fill `sessions` and
// `process_paths`; volume objects are shared so tests can see what commands did to them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_session_source.h"

namespace velora::platform::fake {

class FakeAudioVolume final : public AudioVolume {
  public:
    float volume = 1.0F;
    bool muted = false;
    bool fail_reads = false;
    bool fail_writes = false;
    int set_volume_calls = 0;
    int set_mute_calls = 0;

    FakeAudioVolume() = default;
    FakeAudioVolume(float v, bool m) : volume(v), muted(m) {}

    std::optional<float> master_volume() override;
    std::optional<bool> mute() override;
    bool set_master_volume(float level) override;
    bool set_mute(bool m) override;
};

struct FakeAudioSessionSpec {
    std::optional<AudioSessionState> state = AudioSessionState::Active;
    std::optional<std::uint32_t> pid;
    std::shared_ptr<FakeAudioVolume> volume = std::make_shared<FakeAudioVolume>();
    std::optional<float> peak = 0.0F;
    int peak_reads = 0;
};

class FakeAudioSessionSource final : public AudioSessionSource {
  public:
    bool device_available = true;
    std::vector<std::shared_ptr<FakeAudioSessionSpec>> sessions;
    std::map<std::uint32_t, std::string> process_paths;
    std::uint32_t own_pid = 1;

    // Adds an active session of a process with that executable and returns it for scripting.
    std::shared_ptr<FakeAudioSessionSpec> add(std::uint32_t pid, const std::string& path, float peak,
                                              float volume = 1.0F, bool muted = false);

    std::optional<std::vector<std::unique_ptr<AudioSession>>> default_device_sessions() override;
    std::optional<std::string> process_image_path(std::uint32_t pid) override;
    std::uint32_t current_process_id() override { return own_pid; }
};

}  // namespace velora::platform::fake
