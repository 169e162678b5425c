#include "platform/win32/win32_winrt_api.h"

#include <windows.h>

namespace velora::platform::win32 {
namespace {

template <typename Fn>
bool lookup(HMODULE module, const char* name, Fn& out) {
    // GetProcAddress returns a generic function pointer; the cast goes through one of the same kind.
    out = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    return out != nullptr;
}

const WinRtApi* load() {
    // Only from the system folder, never from the program's folder or the current one.
    const HMODULE combase = LoadLibraryExW(L"combase.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (combase == nullptr) {
        return nullptr;
    }
    static WinRtApi api;
    const bool complete = lookup(combase, "RoInitialize", api.ro_initialize) &&
                          lookup(combase, "RoGetActivationFactory", api.ro_get_activation_factory) &&
                          lookup(combase, "WindowsCreateString", api.windows_create_string) &&
                          lookup(combase, "WindowsDeleteString", api.windows_delete_string) &&
                          lookup(combase, "WindowsGetStringRawBuffer", api.windows_get_string_raw_buffer);
    return complete ? &api : nullptr;
}

}  // namespace

const WinRtApi* winrt_api() {
    static const WinRtApi* const api = load();
    return api;
}

}  // namespace velora::platform::win32
