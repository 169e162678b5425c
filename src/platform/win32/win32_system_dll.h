// Entry points of optional system DLLs (dwmapi, shcore, and user32 calls newer than the oldest
// supported build), looked up at run time so the program starts where they are missing and falls
// back to its defaults. Only the system folder is searched. Leaves out unloading: a module stays
// loaded for the life of the process.
#pragma once

#include <windows.h>

namespace velora::platform::win32 {

// The address of `name` in the system DLL `dll`, or null when either is missing.
FARPROC system_dll_function(const wchar_t* dll, const char* name);

template <class Fn>
Fn system_function(const wchar_t* dll, const char* name) {
    // GetProcAddress returns a generic function pointer; the cast goes through one of the same kind.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(system_dll_function(dll, name)));
}

}  // namespace velora::platform::win32
