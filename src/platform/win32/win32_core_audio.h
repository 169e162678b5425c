// The default render device's audio sessions (Core Audio) behind platform::AudioSessionSource.
#pragma once

#include "platform/audio_session_source.h"

namespace velora::platform::win32 {

class CoreAudioSessionSource final : public AudioSessionSource {
  public:
    std::optional<std::vector<std::unique_ptr<AudioSession>>> default_device_sessions() override;
    std::optional<std::string> process_image_path(std::uint32_t pid) override;
    std::uint32_t current_process_id() override;
};

}  // namespace velora::platform::win32
