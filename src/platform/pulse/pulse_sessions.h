// Per-application audio on Linux: the sink inputs of the default sink of a PulseAudio server (also
// PipeWire through pipewire-pulse), each with one peak-detect monitor stream, volume and mute.
// A threaded main loop runs the protocol; every wait on the server is bounded, and a server that
// goes away is reconnected at a later poll without restarting the program.
// Leaves out: per-channel volumes (commands keep the channel balance), sources (recording).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/audio_session_source.h"

namespace velora::platform::pulse {

struct PulseCore;

class PulseAudioSource final : public AudioSessionSource {
  public:
    PulseAudioSource();
    ~PulseAudioSource() override;
    PulseAudioSource(const PulseAudioSource&) = delete;
    PulseAudioSource& operator=(const PulseAudioSource&) = delete;

    std::optional<std::vector<std::unique_ptr<AudioSession>>> default_device_sessions() override;
    std::optional<std::string> process_image_path(std::uint32_t pid) override;
    std::uint32_t current_process_id() override;

  private:
    bool ensure_connected();

    std::shared_ptr<PulseCore> core_;
    std::chrono::steady_clock::time_point last_attempt_{};
    bool attempted_ = false;
};

}  // namespace velora::platform::pulse
