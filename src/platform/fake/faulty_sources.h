// The monitor thread's sources in fault mode: wrappers around any AudioSessionSource, WindowSource
// and MediaSessionSource (the fakes, in tests) whose every call may fail as the seam allows it to,
// objects handed out (audio sessions, volume controls, media sessions, managers) included.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_session_source.h"
#include "platform/fake/fault_injector.h"
#include "platform/media_session_source.h"
#include "platform/window_source.h"

namespace velora::platform::fake {

class FaultyAudioSessionSource final : public AudioSessionSource {
  public:
    FaultyAudioSessionSource(AudioSessionSource& inner, FaultInjector& faults)
        : inner_(inner), faults_(faults) {}

    std::optional<std::vector<std::unique_ptr<AudioSession>>> default_device_sessions() override;
    std::optional<std::string> process_image_path(std::uint32_t pid) override;
    std::uint32_t current_process_id() override { return inner_.current_process_id(); }

  private:
    AudioSessionSource& inner_;
    FaultInjector& faults_;
};

class FaultyWindowSource final : public WindowSource {
  public:
    FaultyWindowSource(WindowSource& inner, FaultInjector& faults) : inner_(inner), faults_(faults) {}

    std::vector<WindowHandle> top_level_windows() override;
    std::optional<WindowHandle> foreground_window() override;
    bool is_window(WindowHandle w) override;
    bool is_visible(WindowHandle w) override;
    bool has_title(WindowHandle w) override;
    bool is_tool_window(WindowHandle w) override;
    bool is_cloaked(WindowHandle w) override;
    std::uint32_t process_id(WindowHandle w) override;
    std::uint32_t current_process_id() override { return inner_.current_process_id(); }
    std::optional<std::string> process_image_path(std::uint32_t pid) override;
    std::string title(WindowHandle w) override;
    std::optional<ScreenRect> rect(WindowHandle w) override;
    std::string app_id(WindowHandle w) override;
    bool is_minimized(WindowHandle w) override;
    void restore(WindowHandle w) override;
    void bring_to_top(WindowHandle w) override;
    bool set_foreground(WindowHandle w) override;
    void switch_to(WindowHandle w) override;
    std::uint32_t window_thread_id(WindowHandle w) override;
    std::uint32_t current_thread_id() override { return inner_.current_thread_id(); }
    bool attach_input(std::uint32_t from_thread, std::uint32_t to_thread, bool attach) override;
    std::optional<std::string> shell_display_name(std::string_view path) override;

  private:
    WindowSource& inner_;
    FaultInjector& faults_;
};

class FaultyMediaSessionSource final : public MediaSessionSource {
  public:
    FaultyMediaSessionSource(MediaSessionSource& inner, FaultInjector& faults)
        : inner_(inner), faults_(faults) {}

    std::unique_ptr<MediaSessionManager> request_manager(Duration timeout) override;

  private:
    MediaSessionSource& inner_;
    FaultInjector& faults_;
};

}  // namespace velora::platform::fake
