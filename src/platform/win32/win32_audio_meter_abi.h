// Our own declaration of IAudioMeterInformation (the mingw-w64 headers only name it), from its
// published id and slot order. It lives at namespace scope with external linkage, like every
// interface the project declares itself: with internal linkage and no class deriving from it in a
// translation unit, the compiler may prove its pure virtual slots uncallable and replace a call
// through one with a call to a constant address.
#pragma once

#include <unknwn.h>
#include <windows.h>

namespace velora::platform::win32::abi {

struct IAudioMeterInformation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetPeakValue(float* peak) = 0;                          // 3
    virtual HRESULT STDMETHODCALLTYPE GetMeteringChannelCount(UINT* count) = 0;               // 4
    virtual HRESULT STDMETHODCALLTYPE GetChannelsPeakValues(UINT32 count, float* peaks) = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD* mask) = 0;                  // 6
};

inline constexpr GUID kIidAudioMeterInformation{
    0xc02216f6, 0x8c67, 0x4b5b, {0x9d, 0x00, 0xd0, 0x08, 0xe7, 0x3e, 0x00, 0x64}};

}  // namespace velora::platform::win32::abi
