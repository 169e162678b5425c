// A stand-in for the system's audio device enumerator (the MMDeviceEnumerator class), loaded in
// process through its COM class registration. It serves a default render endpoint whose session
// manager lists what the scenario's "audio.device" and "audio.session" records say:
//   audio.device   state=ok|invalidated|none  generation=<n>
//   audio.session  key=  pid=<process id>  state=inactive|active|expired  peak=<0..1>
//                  volume=<0..1>  mute=0|1  system=0|1  multi=0|1
// Objects made under one device generation answer AUDCLNT_E_DEVICE_INVALIDATED once the
// generation changes (a device change) and all of them while the state is "invalidated".
// Volume and mute changes are recorded in the log and kept by the session.
#include <windows.h>
// windows.h first: the headers below build on its types.
// clang-format off
#include <audioclient.h>
#include <audiopolicy.h>
#include <mmdeviceapi.h>
// clang-format on

#include <string>
#include <vector>

#include "support/com_helpers.h"
#include "support/double_log.h"
#include "support/later_thread.h"
#include "support/scenario.h"
#include "support/tracked_object.h"

namespace velora::e2e {

// Declared here from its published id and slots; the mingw-w64 headers only name it.
struct IAudioMeterInformation : IUnknown {
    // The numbers are vtable slots after the three of IUnknown. Callers reach a method by its
    // slot, so the order here must not change.
    virtual HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) = 0;                          // 3
    virtual HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* count) = 0;               // 4
    virtual HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 count, float* peaks) = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) = 0;                  // 6
};

// The struct above carries no id of its own for __uuidof, so QueryInterface compares with this
// constant.
inline constexpr GUID kIidAudioMeterInformation{
    0xc02216f6, 0x8c67, 0x4b5b, {0x9d, 0x00, 0xd0, 0x08, 0xe7, 0x3e, 0x00, 0x64}};
inline constexpr GUID kClsidDeviceEnumerator{
    0xbcde0395, 0xe52f, 0x467c, {0x8e, 0x3d, 0xc4, 0x57, 0x92, 0x91, 0x69, 0x2e}};
inline constexpr HRESULT kInvalidated = static_cast<HRESULT>(0x88890004);
// The top bit is clear, so this is a success code and FAILED does not catch it.
inline constexpr HRESULT kNoSingleProcess = static_cast<HRESULT>(0x0889000D);

// Net count of LockServer calls; DllCanUnloadNow says no while it is not zero. Atomic because COM
// may call in from several threads.
std::atomic<long> server_locks{0};

// The device's condition as the scenario gives it now, for an object made under `generation`.
HRESULT device_check(const std::string& generation) {
    // Looked up anew on each call, so a change in the scenario reaches objects already handed out.
    // An object made under generation 1 fails as soon as the record says 2, and keeps failing
    // until it says 1 again. A record without the field counts as 0. The state "none" does not
    // fail here: it only stops GetDefaultAudioEndpoint from giving out a new device.
    const Record device = scenario().find("audio.device", "");
    if (device.get("state") == "invalidated" || device.get("generation", "0") != generation) {
        return kInvalidated;
    }
    return S_OK;
}

// Read once, when a Device is made; from there the value is handed down to manager, list and
// session, so a whole chain of objects goes stale together.
std::string current_generation() {
    return scenario().find("audio.device", "").get("generation", "0");
}

std::string key_field(const std::string& key) {
    return field("key", key);
}

// One session seen through three interfaces. The object holds its key and generation only; state,
// process, volume and peak are read from the scenario record at each call and volume and mute
// changes are written back to it, so two objects with the same key agree.
class SessionControl final : public TrackedObject,
                             public IAudioSessionControl2,
                             public ISimpleAudioVolume,
                             public IAudioMeterInformation {
  public:
    SessionControl(const std::string& key, std::string generation)
        : TrackedObject("AudioSession", key), generation_(std::move(generation)) {}

    // Each interface base has a vtable pointer of its own, so the casts yield different addresses.
    // IUnknown is answered through the same base as IAudioSessionControl2 each time, as COM
    // compares IUnknown pointers to tell whether two interfaces belong to one object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == __uuidof(IAudioSessionControl) ||
            id == __uuidof(IAudioSessionControl2)) {
            *out = static_cast<IAudioSessionControl2*>(this);
        } else if (id == __uuidof(ISimpleAudioVolume)) {
            *out = static_cast<ISimpleAudioVolume*>(this);
        } else if (id == kIidAudioMeterInformation) {
            *out = static_cast<IAudioMeterInformation*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        add_ref();
        return S_OK;
    }
    VELORA_E2E_REFCOUNT

    // IAudioSessionControl
    HRESULT STDMETHODCALLTYPE GetState(AudioSessionState* state) noexcept override {
        Record r;
        if (const HRESULT hr = check(r); FAILED(hr)) {
            return hr;
        }
        // Three defaults meet here: no record means the session has ended, a record without a
        // state means active, and a word other than active or expired reads as inactive.
        const std::string s = r.kind.empty() ? "expired" : r.get("state", "active");
        *state = s == "active"    ? AudioSessionStateActive
                 : s == "expired" ? AudioSessionStateExpired
                                  : AudioSessionStateInactive;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDisplayName(LPWSTR* name) noexcept override { return empty_text(name); }
    HRESULT STDMETHODCALLTYPE SetDisplayName(LPCWSTR, LPCGUID) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIconPath(LPWSTR* path) noexcept override { return empty_text(path); }
    HRESULT STDMETHODCALLTYPE SetIconPath(LPCWSTR, LPCGUID) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGroupingParam(GUID* param) noexcept override {
        *param = GUID{};
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetGroupingParam(LPCGUID, LPCGUID) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterAudioSessionNotification(IAudioSessionEvents*) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnregisterAudioSessionNotification(IAudioSessionEvents*) noexcept override {
        return E_NOTIMPL;
    }
    // IAudioSessionControl2
    HRESULT STDMETHODCALLTYPE GetSessionIdentifier(LPWSTR* id) noexcept override { return empty_text(id); }
    HRESULT STDMETHODCALLTYPE GetSessionInstanceIdentifier(LPWSTR* id) noexcept override {
        return empty_text(id);
    }
    HRESULT STDMETHODCALLTYPE GetProcessId(DWORD* pid) noexcept override {
        Record r;
        if (const HRESULT hr = check(r); FAILED(hr)) {
            return hr;
        }
        *pid = static_cast<DWORD>(r.number("pid"));
        // The process id is filled in either way. With multi set the answer still counts as
        // success, so only a comparison with S_OK tells a session of one process from a shared
        // one.
        return r.flag("multi") ? kNoSingleProcess : S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsSystemSoundsSession() noexcept override {
        Record r;
        if (const HRESULT hr = check(r); FAILED(hr)) {
            return hr;
        }
        // S_FALSE is a success code as well: a caller that tests with SUCCEEDED would take an
        // ordinary session for the system sounds.
        return r.flag("system") ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE SetDuckingPreference(WINBOOL) noexcept override { return S_OK; }

    // ISimpleAudioVolume
    HRESULT STDMETHODCALLTYPE SetMasterVolume(float level, LPCGUID) noexcept override {
        Record r;
        // The device is checked before the log line so that the line can carry the result, and the
        // line is written before the early return so that attempts on a lost device show up too.
        const HRESULT hr = check(r);
        log_event("SetMasterVolume", key_field(key()) + " " + field("level", static_cast<double>(level)) +
                                         " " + field("hr", hex(static_cast<unsigned long>(hr))));
        if (FAILED(hr)) {
            return hr;
        }
        // Both ends are allowed: 0 and 1 are accepted, while 1.01 gives E_INVALIDARG and leaves
        // the record alone.
        if (level < 0.0F || level > 1.0F) {
            return E_INVALIDARG;
        }
        // The level is stored as text, 0.5 as 0.500000, and GetMasterVolume reads it back as a
        // number. Since the record holds it, it outlives this object.
        scenario().set("audio.session", key(), "volume", std::to_string(level));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMasterVolume(float* level) noexcept override {
        // A record that gives no volume reads as 1.0, full volume; level is left untouched on
        // failure.
        Record r;
        if (const HRESULT hr = check(r); FAILED(hr)) {
            return hr;
        }
        *level = static_cast<float>(r.number("volume", 1.0));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMute(WINBOOL muted, LPCGUID) noexcept override {
        Record r;
        const HRESULT hr = check(r);
        log_event("SetMute", key_field(key()) + " " + field("muted", muted ? "1" : "0") + " " +
                                 field("hr", hex(static_cast<unsigned long>(hr))));
        if (FAILED(hr)) {
            return hr;
        }
        scenario().set("audio.session", key(), "mute", muted ? "1" : "0");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMute(WINBOOL* muted) noexcept override {
        Record r;
        if (const HRESULT hr = check(r); FAILED(hr)) {
            return hr;
        }
        *muted = r.flag("mute") ? TRUE : FALSE;
        return S_OK;
    }

    // IAudioMeterInformation
    HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) noexcept override {
        Record r;
        if (const HRESULT hr = check(r); FAILED(hr)) {
            return hr;
        }
        *peak = static_cast<float>(r.number("peak"));
        // Only readings that succeeded are logged, so the lines count the peaks a client was
        // really given.
        log_event("GetPeakValue", key_field(key()) + " " + field("peak", static_cast<double>(*peak)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* count) noexcept override {
        *count = 2;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 count, float* peaks) noexcept override {
        float peak = 0;
        // Goes through GetPeakValue, so the device check applies and one successful call writes
        // one log line however many channels are asked for. Each channel gets the session's single
        // peak; after a failure the loop does not start and peaks stays as it was.
        const HRESULT hr = GetPeakValue(&peak);
        for (UINT32 i = 0; SUCCEEDED(hr) && i < count; ++i) {
            peaks[i] = peak;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) noexcept override {
        *mask = 0;
        return S_OK;
    }

  private:
    // The session's record (empty once the session has ended: it then reads as expired), or
    // the failure every call gets while the device is gone.
    HRESULT check(Record& r) {
        // The device comes first: a session that has ended on a lost device answers with the
        // device error, not as expired.
        if (const HRESULT hr = device_check(generation_); FAILED(hr)) {
            return hr;
        }
        r = scenario().find("audio.session", key());
        return S_OK;
    }
    // One wide character, the terminator, taken from CoTaskMemAlloc because the caller of these
    // methods frees the text with CoTaskMemFree.
    static HRESULT empty_text(LPWSTR* out) {
        *out = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof(wchar_t)));
        if (*out == nullptr) {
            return E_OUTOFMEMORY;
        }
        **out = L'\0';
        return S_OK;
    }
    std::string generation_;
};

// A snapshot: the keys are collected once, in the constructor. A session added later shows up only
// in a new list, and one removed later keeps its index, with its SessionControl reading as
// expired.
class SessionList final : public TrackedObject, public IAudioSessionEnumerator {
  public:
    explicit SessionList(std::string generation)
        : TrackedObject("AudioSessionList", {}), generation_(std::move(generation)) {
        for (const Record& r : scenario().records("audio.session")) {
            keys_.push_back(r.key());
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == __uuidof(IAudioSessionEnumerator)) {
            *out = static_cast<IAudioSessionEnumerator*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE GetCount(int* count) noexcept override {
        const HRESULT hr = device_check(generation_);
        log_event("GetCount", field("count", std::to_string(keys_.size())) + " " +
                                  field("hr", hex(static_cast<unsigned long>(hr))));
        if (FAILED(hr)) {
            return hr;
        }
        *count = static_cast<int>(keys_.size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSession(int index, IAudioSessionControl** session) noexcept override {
        *session = nullptr;
        if (const HRESULT hr = device_check(generation_); FAILED(hr)) {
            return hr;
        }
        // Valid indexes run from 0 to the size less one: with three keys, 3 is refused. A valid
        // one gives a new object whose first reference passes to the caller, so asking twice for
        // one index gives two objects over the same record.
        if (index < 0 || static_cast<std::size_t>(index) >= keys_.size()) {
            return E_INVALIDARG;
        }
        *session = new SessionControl(keys_[static_cast<std::size_t>(index)], generation_);
        return S_OK;
    }

  private:
    std::string generation_;
    std::vector<std::string> keys_;
};

// Hands its own generation to the list, not the current one: a manager kept across a device change
// fails rather than listing the new device's sessions.
class SessionManager final : public TrackedObject, public IAudioSessionManager2 {
  public:
    explicit SessionManager(std::string generation)
        : TrackedObject("AudioSessionManager", {}), generation_(std::move(generation)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == __uuidof(IAudioSessionManager) ||
            id == __uuidof(IAudioSessionManager2)) {
            *out = static_cast<IAudioSessionManager2*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE GetAudioSessionControl(LPCGUID, DWORD,
                                                     IAudioSessionControl** out) noexcept override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSimpleAudioVolume(LPCGUID, DWORD,
                                                   ISimpleAudioVolume** out) noexcept override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSessionEnumerator(IAudioSessionEnumerator** out) noexcept override {
        *out = nullptr;
        const HRESULT hr = device_check(generation_);
        log_event("GetSessionEnumerator", field("hr", hex(static_cast<unsigned long>(hr))));
        if (FAILED(hr)) {
            return hr;
        }
        *out = new SessionList(generation_);
        return S_OK;
    }
    // With notifications refused, a client learns of new sessions by asking for another
    // enumerator.
    HRESULT STDMETHODCALLTYPE RegisterSessionNotification(IAudioSessionNotification*) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnregisterSessionNotification(IAudioSessionNotification*) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RegisterDuckNotification(LPCWSTR,
                                                       IAudioVolumeDuckNotification*) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnregisterDuckNotification(IAudioVolumeDuckNotification*) noexcept override {
        return E_NOTIMPL;
    }

  private:
    std::string generation_;
};

class Device final : public TrackedObject, public IMMDevice {
  public:
    explicit Device(std::string generation)
        : TrackedObject("Device", {}), generation_(std::move(generation)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == __uuidof(IMMDevice)) {
            *out = static_cast<IMMDevice*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE Activate(REFIID id, DWORD, PROPVARIANT*, void** out) noexcept override {
        *out = nullptr;
        const HRESULT hr = device_check(generation_);
        // Both ids are served by one pointer, as IAudioSessionManager2 derives from
        // IAudioSessionManager. The log puts either under the newer name.
        const bool manager = id == __uuidof(IAudioSessionManager2) || id == __uuidof(IAudioSessionManager);
        log_event("Activate", field("interface", manager ? "IAudioSessionManager2" : "other") + " " +
                                  field("hr", hex(static_cast<unsigned long>(hr))));
        // The device error wins over an unknown interface, so a stale device answers with it
        // whatever is asked for.
        if (FAILED(hr)) {
            return hr;
        }
        if (!manager) {
            return E_NOINTERFACE;
        }
        *out = static_cast<IAudioSessionManager2*>(new SessionManager(generation_));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore** out) noexcept override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) noexcept override {
        // The id stays the same across generations, so it cannot be used to notice a device
        // change. sizeof counts bytes including the terminator, which is what both the allocation
        // and the copy need.
        static const wchar_t kId[] = L"{0.0.0.00000000}.{velora-e2e-render}";
        *id = static_cast<LPWSTR>(CoTaskMemAlloc(sizeof kId));
        if (*id == nullptr) {
            return E_OUTOFMEMORY;
        }
        CopyMemory(*id, kId, sizeof kId);
        return S_OK;
    }
    // Does not fail for a stale device: it reports the device as unplugged and returns S_OK.
    HRESULT STDMETHODCALLTYPE GetState(DWORD* state) noexcept override {
        *state = FAILED(device_check(generation_)) ? DEVICE_STATE_UNPLUGGED : DEVICE_STATE_ACTIVE;
        return S_OK;
    }

  private:
    std::string generation_;
};

// Keeps no generation, so it stays usable across device changes: asking it again for the endpoint
// gives a Device of the generation then current.
class DeviceEnumerator final : public TrackedObject, public IMMDeviceEnumerator {
  public:
    DeviceEnumerator() : TrackedObject("DeviceEnumerator", {}) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == __uuidof(IMMDeviceEnumerator)) {
            *out = static_cast<IMMDeviceEnumerator*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD,
                                                 IMMDeviceCollection** out) noexcept override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role,
                                                      IMMDevice** out) noexcept override {
        *out = nullptr;
        const Record device = scenario().find("audio.device", "");
        // Only render is served; capture and eAll get no device. An invalidated device is still
        // handed out here, and activating it then fails. The role is logged but does not affect
        // the answer.
        const bool none = device.get("state") == "none" || flow != eRender;
        log_event("GetDefaultAudioEndpoint", field("flow", std::to_string(flow)) + " " +
                                                 field("role", std::to_string(role)) + " " +
                                                 field("found", none ? "no" : "yes"));
        if (none) {
            return E_NOTFOUND;
        }
        *out = new Device(current_generation());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR, IMMDevice** out) noexcept override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    // Reports success without keeping the client, so no device change is announced through it; a
    // client finds out from the failure of a later call.
    HRESULT STDMETHODCALLTYPE RegisterEndpointNotificationCallback(IMMNotificationClient*) noexcept override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    UnregisterEndpointNotificationCallback(IMMNotificationClient*) noexcept override {
        return S_OK;
    }
};

class ClassFactory final : public TrackedObject, public IClassFactory {
  public:
    ClassFactory() : TrackedObject("ClassFactory", {}) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) noexcept override {
        *out = nullptr;
        log_event("CreateInstance");
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        // The new object starts with a reference held here. QueryInterface adds the caller's, and
        // Release gives ours back; if the interface is refused, that Release is the last one and
        // the object goes.
        auto* enumerator = new DeviceEnumerator();
        const HRESULT hr = enumerator->QueryInterface(id, out);
        enumerator->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) noexcept override {
        server_locks += lock ? 1 : -1;
        return S_OK;
    }
};

}  // namespace velora::e2e

using namespace velora::e2e;

extern "C" __declspec(dllexport) HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID id, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    const bool ours = clsid == kClsidDeviceEnumerator;
    log_event("DllGetClassObject", field("class", ours ? "MMDeviceEnumerator" : "other"));
    if (!ours) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // Same hand-over as in CreateInstance: a refused interface leaves no factory behind.
    auto* factory = new ClassFactory();
    const HRESULT hr = factory->QueryInterface(id, out);
    factory->Release();
    return hr;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    // Three things keep the library loaded: live objects, server locks and pending work. Unloading
    // with one of them left would pull the code from under a later call.
    const bool idle = no_live_objects() && server_locks == 0 && !work_pending();
    log_event("DllCanUnloadNow", field("answer", idle ? "yes" : "no"));
    return idle ? S_OK : S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Set before the first event, so that the attach line is already logged under this name.
        set_log_name("audio");
        log_event("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        // At process detach a non-null reserved means the process is ending, null that the library
        // is being unloaded; the label tells objects left at exit from those left at an unload.
        log_live_objects(reserved != nullptr ? "detach-at-exit" : "detach-unload");
    }
    return TRUE;
}
