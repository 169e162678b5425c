// The bounded blocking wait on a Windows Runtime asynchronous operation: ask its status, and
// unless it has already finished register an agile completed handler that sets an event, wait for
// the event at most `timeout`, and on time-out cancel the operation. Then GetResults. A player or
// service that never answers thus costs at most `timeout`. Meant for threads of the multithreaded
// apartment (the monitor thread): the wait pumps no messages.
#pragma once

#include <objidl.h>

#include <atomic>
#include <optional>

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
// Waits for `event` at most `timeout`: S_OK, kAwaitTimedOut, or the failure of the wait.
HRESULT wait_for(HANDLE event, Duration timeout);
// IAsyncInfo::Cancel, when the operation has that interface.
void cancel(IUnknown* operation);

// Completion handlers run on whatever thread the runtime picks; this one only sets its event, so
// it declares itself agile (no marshalling). It owns the event: a completion that arrives after
// the waiter gave up still finds it open. `Handler` is the completed-handler interface and
// `Operation` the operation it is told about (an operation with or without progress).
template <typename Handler, typename Operation>
class EventCompletedHandler final : public Handler, public IAgileObject {
  public:
    EventCompletedHandler() : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    HANDLE event() const { return event_.get(); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (id == IID_IUnknown || id == abi::iid<Handler>()) {
            *out = static_cast<Handler*>(this);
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
    HRESULT STDMETHODCALLTYPE Invoke(Operation*, AsyncStatus) noexcept override {
        SetEvent(event_.get());
        return S_OK;
    }

  private:
    ~EventCompletedHandler() = default;

    std::atomic<ULONG> references_{1};
    UniqueHandle event_;
};

template <typename T>
using CompletedHandler =
    EventCompletedHandler<abi::IAsyncOperationCompletedHandler<T>, abi::IAsyncOperation<T>>;

}  // namespace detail

// An operation waited for in slices: the completed handler is registered once, then each wait()
// looks for the completion for at most its own bound and leaves the operation running when it has
// not come. Destroying the waiter of an unfinished operation cancels the operation. `Handler` is
// an EventCompletedHandler for `Operation`, whose GetResults gives a `Result`.
template <typename Operation, typename Handler, typename Result>
class OperationWaiter {
  public:
    explicit OperationWaiter(ComPtr<Operation> operation) : operation_(std::move(operation)) {
        AsyncStatus status = Started;
        if (!operation_ || FAILED(detail::async_status(operation_.get(), &status))) {
            failed_ = true;
            return;
        }
        if (status != Started) {
            finished_ = true;
            return;
        }
        handler_ = ComPtr<Handler>::attach(new (std::nothrow) Handler());
        // When no handler can be registered the operation counts as failed: nothing would wake us.
        failed_ =
            !handler_ || handler_->event() == nullptr || FAILED(operation_->put_Completed(handler_.get()));
    }
    OperationWaiter(const OperationWaiter&) = delete;
    OperationWaiter& operator=(const OperationWaiter&) = delete;
    ~OperationWaiter() {
        if (!finished_ && operation_) {
            detail::cancel(operation_.get());
        }
    }

    // Empty while the operation runs; then the HRESULT of GetResults (or of the failure on the
    // way). `*result` is written only by GetResults.
    std::optional<HRESULT> wait(Duration timeout, Result* result) {
        if (failed_) {
            return E_FAIL;
        }
        if (!finished_) {
            const HRESULT hr = detail::wait_for(handler_->event(), timeout);
            if (hr == kAwaitTimedOut) {
                return std::nullopt;
            }
            finished_ = true;
            if (FAILED(hr)) {
                return hr;
            }
        }
        return operation_->GetResults(result);
    }

  private:
    ComPtr<Operation> operation_;
    ComPtr<Handler> handler_;
    bool finished_ = false;
    bool failed_ = false;
};

template <typename T>
using AsyncWaiter = OperationWaiter<abi::IAsyncOperation<T>, detail::CompletedHandler<T>, T>;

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
