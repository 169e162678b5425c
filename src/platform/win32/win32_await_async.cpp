// The non-template half of await_async: the status query and the bounded wait with cancel.
#include "platform/win32/win32_await_async.h"

#include <algorithm>
#include <chrono>

namespace velora::platform::win32::detail {

HRESULT async_status(IUnknown* operation, AsyncStatus* status) {
    ComPtr<IAsyncInfo> info;
    const GUID id = abi::iid<IAsyncInfo>();
    HRESULT hr = operation->QueryInterface(id, info.put_void());
    if (FAILED(hr)) {
        return hr;
    }
    return info->get_Status(status);
}

HRESULT wait_for(HANDLE event, Duration timeout) {
    using std::chrono::milliseconds;
    const auto ms = std::chrono::duration_cast<milliseconds>(std::max(timeout, Duration::zero())).count();
    // INFINITE is 0xFFFFFFFF; every bound stays below it.
    const DWORD wait_ms = static_cast<DWORD>(std::min<long long>(ms, INFINITE - 1));
    const DWORD waited = WaitForSingleObject(event, wait_ms);
    if (waited == WAIT_OBJECT_0) {
        return S_OK;
    }
    if (waited == WAIT_TIMEOUT) {
        return kAwaitTimedOut;
    }
    return HRESULT_FROM_WIN32(GetLastError());
}

void cancel(IUnknown* operation) {
    ComPtr<IAsyncInfo> info;
    if (SUCCEEDED(operation->QueryInterface(abi::iid<IAsyncInfo>(), info.put_void()))) {
        info->Cancel();
    }
}

HRESULT wait_or_cancel(IUnknown* operation, HANDLE event, Duration timeout) {
    const HRESULT hr = wait_for(event, timeout);
    if (hr == kAwaitTimedOut) {
        cancel(operation);
    }
    return hr;
}

}  // namespace velora::platform::win32::detail
