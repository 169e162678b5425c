// The bounded blocking wait on a Windows Runtime asynchronous operation: ask its status, and
// unless it has already finished register an agile completed handler that sets an event, wait for
// the event at most `timeout`, and on time-out cancel the operation. Then GetResults. A player or
// service that never answers thus costs at most `timeout`. Meant for threads of the multithreaded
// apartment (the monitor thread): the wait pumps no messages.
#pragma once

#include <objidl.h>

#include <atomic>

#include "platform/clock.h"
#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_media_control_abi.h"
#include "platform/win32/win32_unique_handle.h"

namespace velora::platform::win32 {

// What await_async returns when the operation did not finish in time (after cancelling it).
inline constexpr HRESULT kAwaitTimedOut = HRESULT_FROM_WIN32(ERROR_TIMEOUT);

namespace detail {

// The operation's status through IAsyncInfo; failure when the operation has no IAsyncInfo.
HRESULT async_status(IUnknown* operation, AsyncStatus* status);
// Waits for `event` at most `timeout`; on time-out cancels the operation and gives kAwaitTimedOut.
HRESULT wait_or_cancel(IUnknown* operation, HANDLE event, Duration timeout);

// Completion handlers run on whatever thread the runtime picks; this one only sets its event, so
// it declares itself agile (no marshalling). It owns the event: a completion that arrives after
// the waiter gave up still finds it open.
template <typename T>
class CompletedHandler final : public abi::IAsyncOperationCompletedHandler<T>, public IAgileObject {
  public:
    CompletedHandler() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    HANDLE event() const { return event_.get(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (id == IID_IUnknown || id == abi::iid<abi::IAsyncOperationCompletedHandler<T>>()) {
            *out = static_cast<abi::IAsyncOperationCompletedHandler<T>*>(this);
        } else if (id == abi::iid<IAgileObject>()) {
            *out = static_cast<IAgileObject*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Invoke(abi::IAsyncOperation<T>*, AsyncStatus) noexcept override {
        SetEvent(event_.get());
        return S_OK;
    }

  private:
    ~CompletedHandler() = default;

    std::atomic<ULONG> references_{1};
    UniqueHandle event_;
};

}  // namespace detail

// Returns the operation's HRESULT from GetResults, or the first failure on the way, or
// kAwaitTimedOut. `*result` is written only by GetResults.
template <typename T>
HRESULT await_async(abi::IAsyncOperation<T>* operation, Duration timeout, T* result) noexcept {
    if (operation == nullptr || result == nullptr) {
        return E_POINTER;
    }
    AsyncStatus status = Started;
    HRESULT hr = detail::async_status(operation, &status);
    if (FAILED(hr)) {
        return hr;
    }
    if (status == Started) {
        auto handler =
            ComPtr<detail::CompletedHandler<T>>::attach(new (std::nothrow) detail::CompletedHandler<T>());
        if (!handler || handler->event() == nullptr) {
            return E_OUTOFMEMORY;
        }
        // When the handler cannot be registered the operation fails at once: nothing would wake us.
        hr = operation->put_Completed(handler.get());
        if (FAILED(hr)) {
            return hr;
        }
        hr = detail::wait_or_cancel(operation, handler->event(), timeout);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return operation->GetResults(result);
}

}  // namespace velora::platform::win32
