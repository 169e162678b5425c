// The portable Guid as the system's GUID (same fields, same order).
#pragma once

#include <windows.h>

#include "platform/win32/portable/win32_winrt_iid.h"

namespace velora::platform::win32 {

inline GUID to_guid(const Guid& g) {
    GUID out;
    out.Data1 = g.data1;
    out.Data2 = g.data2;
    out.Data3 = g.data3;
    for (int i = 0; i < 8; ++i) {
        out.Data4[i] = g.data4[i];
    }
    return out;
}

}  // namespace velora::platform::win32
