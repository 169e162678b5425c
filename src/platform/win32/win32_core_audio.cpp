// AudioSessionSource over Core Audio: MMDeviceEnumerator, the default render endpoint (multimedia
// role, then console), IAudioSessionManager2 and its session enumerator, IAudioSessionControl2 for
// state, process id and the system-sounds test, ISimpleAudioVolume (changed with no event context)
// and IAudioMeterInformation for the peak; OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION) with
// QueryFullProcessImageNameW for paths. Every call enumerates afresh, so a device change or an
// invalidated device is survived by the next poll. Leaves out session notifications and capture
// devices. Runs on the monitor thread, in its multithreaded apartment.
#include "platform/win32/win32_core_audio.h"

#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>
#include <windows.h>

#include "platform/win32/win32_audio_meter_abi.h"
#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_process_path.h"

namespace velora::platform::win32 {
namespace {

// A success code: the session spans several processes, so it has no single id.
constexpr HRESULT kNoSingleProcess = static_cast<HRESULT>(0x0889000D);

class CoreAudioVolume final : public AudioVolume {
  public:
    explicit CoreAudioVolume(ComPtr<ISimpleAudioVolume> volume) : volume_(std::move(volume)) {}

    std::optional<float> master_volume() override {
        float level = 0;
        return SUCCEEDED(volume_->GetMasterVolume(&level)) ? std::optional<float>(level) : std::nullopt;
    }
    std::optional<bool> mute() override {
        BOOL muted = FALSE;
        return SUCCEEDED(volume_->GetMute(&muted)) ? std::optional<bool>(muted != FALSE) : std::nullopt;
    }
    bool set_master_volume(float level) override {
        return SUCCEEDED(volume_->SetMasterVolume(level, nullptr));
    }
    bool set_mute(bool muted) override { return SUCCEEDED(volume_->SetMute(muted ? TRUE : FALSE, nullptr)); }

  private:
    ComPtr<ISimpleAudioVolume> volume_;
};

class CoreAudioSession final : public AudioSession {
  public:
    explicit CoreAudioSession(ComPtr<IAudioSessionControl2> control) : control_(std::move(control)) {}

    std::optional<AudioSessionState> state() override {
        ::AudioSessionState raw = AudioSessionStateInactive;  // the Windows enumeration, same numbering
        if (FAILED(control_->GetState(&raw))) {
            return std::nullopt;
        }
        return static_cast<AudioSessionState>(raw);
    }

    std::optional<std::uint32_t> process_id() override {
        // The system-sounds session may report some other process's id; this test is reliable.
        if (control_->IsSystemSoundsSession() == S_OK) {
            return 0;
        }
        DWORD pid = 0;
        const HRESULT hr = control_->GetProcessId(&pid);
        if (FAILED(hr) || hr == kNoSingleProcess) {
            return std::nullopt;
        }
        return pid;
    }

    std::shared_ptr<AudioVolume> volume() override {
        ComPtr<ISimpleAudioVolume> volume;
        if (FAILED(control_->QueryInterface(__uuidof(ISimpleAudioVolume), volume.put_void())) || !volume) {
            return nullptr;
        }
        return std::make_shared<CoreAudioVolume>(std::move(volume));
    }

    std::optional<float> peak() override {
        ComPtr<abi::IAudioMeterInformation> meter;
        float level = 0;
        if (FAILED(control_->QueryInterface(abi::kIidAudioMeterInformation, meter.put_void())) || !meter ||
            FAILED(meter->GetPeakValue(&level))) {
            return std::nullopt;
        }
        return level;
    }

  private:
    ComPtr<IAudioSessionControl2> control_;
};

ComPtr<IMMDevice> default_render_device() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                __uuidof(IMMDeviceEnumerator), enumerator.put_void()))) {
        return nullptr;
    }
    ComPtr<IMMDevice> device;
    if (SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eMultimedia, device.put())) && device) {
        return device;
    }
    if (SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.put())) && device) {
        return device;
    }
    return nullptr;
}

}  // namespace

std::optional<std::vector<std::unique_ptr<AudioSession>>> CoreAudioSessionSource::default_device_sessions() {
    const ComPtr<IMMDevice> device = default_render_device();
    if (!device) {
        return std::nullopt;
    }
    ComPtr<IAudioSessionManager2> manager;
    if (FAILED(device->Activate(__uuidof(IAudioSessionManager2), CLSCTX_ALL, nullptr, manager.put_void())) ||
        !manager) {
        return std::nullopt;
    }
    ComPtr<IAudioSessionEnumerator> sessions;
    int count = 0;
    if (FAILED(manager->GetSessionEnumerator(sessions.put())) || !sessions ||
        FAILED(sessions->GetCount(&count))) {
        return std::nullopt;
    }
    std::vector<std::unique_ptr<AudioSession>> result;
    for (int i = 0; i < count; ++i) {
        ComPtr<IAudioSessionControl> control;
        ComPtr<IAudioSessionControl2> control2;
        // A session that cannot be read is skipped; the others still count.
        if (SUCCEEDED(sessions->GetSession(i, control.put())) && control &&
            SUCCEEDED(control->QueryInterface(__uuidof(IAudioSessionControl2), control2.put_void())) &&
            control2) {
            result.push_back(std::make_unique<CoreAudioSession>(std::move(control2)));
        }
    }
    return result;
}

std::optional<std::string> CoreAudioSessionSource::process_image_path(std::uint32_t pid) {
    return win32::process_image_path(pid);
}

std::uint32_t CoreAudioSessionSource::current_process_id() {
    return GetCurrentProcessId();
}

}  // namespace velora::platform::win32
