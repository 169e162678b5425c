// Run-time lookup in system DLLs. LoadLibraryExW with LOAD_LIBRARY_SEARCH_SYSTEM32, so a DLL of
// the same name in the program's or the current folder is never picked up.
#include "platform/win32/win32_system_dll.h"

namespace velora::platform::win32 {

FARPROC system_dll_function(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (module == nullptr) {
        module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    }
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

}  // namespace velora::platform::win32
