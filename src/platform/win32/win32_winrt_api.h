// The few Windows Runtime entry points we call, looked up in combase.dll at run time rather than
// linked: the program then starts on systems (and Wine builds) without them and simply finds no
// media sessions. Leaves out error-info propagation (RoOriginateError and friends).
#pragma once

#include <hstring.h>
#include <inspectable.h>
#include <roapi.h>

namespace velora::platform::win32 {

struct WinRtApi {
    HRESULT(WINAPI* ro_initialize)(RO_INIT_TYPE) = nullptr;
    HRESULT(WINAPI* ro_get_activation_factory)(HSTRING, REFIID, void**) = nullptr;
    HRESULT(WINAPI* windows_create_string)(LPCWSTR, UINT32, HSTRING*) = nullptr;
    HRESULT(WINAPI* windows_delete_string)(HSTRING) = nullptr;
    LPCWSTR(WINAPI* windows_get_string_raw_buffer)(HSTRING, UINT32*) = nullptr;
};

// Loaded once, on first use, from any thread; null when combase.dll or one of the entry points is
// missing. The module stays loaded for the life of the process.
const WinRtApi* winrt_api();

}  // namespace velora::platform::win32
