// The default output device's audio sessions as raw facts: state, process, volume control and
// peak level, plus the process-path lookup. Filtering, grouping per executable and aggregation are
// core logic (media/audio_sessions.h). Calls report failure as values; a backend that waits on a
// sound server bounds that wait itself, so every call returns promptly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velora::platform {

enum class AudioSessionState : int {
    Inactive = 0,
    Active = 1,
    Expired = 2,
};

// A session's volume and mute switch (ISimpleAudioVolume, a PulseAudio sink input). Shared by the
// poll that read it and the commands served until the next poll; monitor thread only.
class AudioVolume {
  public:
    virtual ~AudioVolume() = default;

    virtual std::optional<float> master_volume() = 0;
    virtual std::optional<bool> mute() = 0;
    virtual bool set_master_volume(float level) = 0;
    virtual bool set_mute(bool muted) = 0;
};

class AudioSession {
  public:
    virtual ~AudioSession() = default;

    virtual std::optional<AudioSessionState> state() = 0;
    // None when the session has no single process (or the read failed); 0 is the system sounds.
    virtual std::optional<std::uint32_t> process_id() = 0;
    // Null when the session has no volume interface.
    virtual std::shared_ptr<AudioVolume> volume() = 0;
    // The current peak (Linux: the highest since the previous reading); none when unavailable.
    virtual std::optional<float> peak() = 0;
};

class AudioSessionSource {
  public:
    virtual ~AudioSessionSource() = default;

    // Sessions of the default output device in enumeration order; none when there is no device or
    // enumeration failed (the poll then has no audio).
    virtual std::optional<std::vector<std::unique_ptr<AudioSession>>> default_device_sessions() = 0;
    // Full path of a process's executable, letter case kept; none when it cannot be found.
    virtual std::optional<std::string> process_image_path(std::uint32_t pid) = 0;
    virtual std::uint32_t current_process_id() = 0;
};

}  // namespace velora::platform
