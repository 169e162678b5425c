// An asynchronous operation of the media-session double, completed on the double's own thread
// after the scenario's delay, or never. Like the runtime's: one completed handler, invoked once
// with the final status and then released; GetResults before completion fails with E_ILLEGAL_METHOD_CALL;
// Cancel on a started operation ends it as Canceled and invokes the handler.
#pragma once

#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

#include "media_double/media_abi.h"
#include "support/double_log.h"
#include "support/later_thread.h"
#include "support/tracked_object.h"

namespace velora::e2e {

inline constexpr HRESULT kIllegalMethodCall = static_cast<HRESULT>(0x8000000E);

template <typename T>
void keep_result(T& slot, T value) {
    if constexpr (std::is_pointer_v<T>) {
        if (slot != nullptr) {
            slot->Release();
        }
    }
    slot = value;
}

// The handler type of each operation interface, and the progress slots of the one that has them
// (the double reports no progress: a handler set there is never called).
template <typename Interface>
struct OperationShape;
template <typename T>
struct OperationShape<media_abi::IAsyncOperation<T>> : media_abi::IAsyncOperation<T> {
    using Handler = media_abi::ICompletedHandler<T>;
};
template <typename T, typename P>
struct OperationShape<media_abi::IAsyncOperationWithProgress<T, P>>
    : media_abi::IAsyncOperationWithProgress<T, P> {
    using Handler = media_abi::IProgressCompletedHandler<T, P>;
    HRESULT STDMETHODCALLTYPE put_Progress(IUnknown*) noexcept override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_Progress(IUnknown** handler) noexcept override {
        *handler = nullptr;
        return S_OK;
    }
};

template <typename T, typename Interface = media_abi::IAsyncOperation<T>>
class Operation final : public TrackedObject, public OperationShape<Interface>, public IAsyncInfo {
    using Ids = media_abi::OperationIds<T>;
    using Handler = typename OperationShape<Interface>::Handler;

  public:
    // `call` names the call that made the operation, for the log.
    Operation(std::string call, std::string key)
        : TrackedObject("Operation", std::move(key)), call_(std::move(call)) {}

    // Schedules the end: after `delay_ms` (never when negative) with `result` or the failure `hr`.
    // `result`, when a pointer, is owned by the operation from here on.
    void finish_after(long long delay_ms, HRESULT hr, T result) {
        {
            std::lock_guard lock(mutex_);
            keep_result(pending_result_, result);
            pending_hr_ = hr;
        }
        if (delay_ms < 0) {
            return;
        }
        take_own_ref();
        run_later(delay_ms, [this] {
            finish();
            drop_own_ref();
        });
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (id == IID_IUnknown || id == media_abi::kIidInspectable || id == Ids::operation) {
            *out = static_cast<Interface*>(this);
        } else if (id == media_abi::kIidAsyncInfo) {
            *out = static_cast<IAsyncInfo*>(this);
        } else if (id == media_abi::kIidAgileObject) {
            *out = static_cast<Interface*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        add_ref();
        return S_OK;
    }
    VELORA_E2E_REFCOUNT

    // IInspectable (both bases)
    HRESULT STDMETHODCALLTYPE GetIids(ULONG* count, IID** iids) noexcept override {
        *count = 0;
        *iids = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING* name) noexcept override {
        *name = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel* level) noexcept override {
        *level = BaseTrust;
        return S_OK;
    }

    // IAsyncOperation
    HRESULT STDMETHODCALLTYPE put_Completed(Handler* handler) noexcept override {
        if (handler == nullptr) {
            return E_POINTER;
        }
        std::unique_lock lock(mutex_);
        if (handler_set_) {
            return kIllegalMethodCall;  // one handler per operation
        }
        handler_set_ = true;
        log_event("put_Completed", field("call", call_) + " " + field("op", std::to_string(number())));
        if (status_ != Started) {
            // Already over: the handler runs at once, on this thread.
            const AsyncStatus status = status_;
            lock.unlock();
            handler->Invoke(this, status);
            return S_OK;
        }
        handler->AddRef();
        handler_ = handler;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Completed(Handler** handler) noexcept override {
        std::lock_guard lock(mutex_);
        *handler = handler_;
        if (handler_ != nullptr) {
            handler_->AddRef();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResults(T* results) noexcept override {
        std::lock_guard lock(mutex_);
        log_event("GetResults", field("call", call_) + " " + field("op", std::to_string(number())) + " " +
                                    field("status", std::to_string(status_)));
        if (status_ == Completed) {
            *results = result_;
            if constexpr (std::is_pointer_v<T>) {
                if (result_ != nullptr) {
                    result_->AddRef();
                }
            }
            return S_OK;
        }
        if (status_ == Error) {
            return error_;
        }
        return kIllegalMethodCall;  // not finished, or canceled
    }

    // IAsyncInfo
    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) noexcept override {
        *id = static_cast<UINT32>(number());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) noexcept override {
        std::lock_guard lock(mutex_);
        *status = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) noexcept override {
        std::lock_guard lock(mutex_);
        *code = status_ == Error ? error_ : S_OK;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Cancel() noexcept override {
        std::unique_lock lock(mutex_);
        log_event("Cancel", field("call", call_) + " " + field("op", std::to_string(number())) + " " +
                                field("status", std::to_string(status_)));
        if (status_ != Started) {
            return S_OK;
        }
        status_ = Canceled;
        keep_result(pending_result_, T{});
        Handler* handler = std::exchange(handler_, nullptr);
        lock.unlock();
        if (handler != nullptr) {
            // The runtime reports the cancellation from its own thread, not inside Cancel.
            add_ref();
            run_later(0, [this, handler] {
                handler->Invoke(this, Canceled);
                handler->Release();
                release();
            });
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() noexcept override {
        log_event("Close", field("call", call_) + " " + field("op", std::to_string(number())));
        return S_OK;
    }

  private:
    ~Operation() override {
        keep_result(result_, T{});
        keep_result(pending_result_, T{});
        if (handler_ != nullptr) {
            handler_->Release();
        }
    }

    void finish() {
        std::unique_lock lock(mutex_);
        if (status_ != Started) {
            log_event("late", field("call", call_) + " " + field("op", std::to_string(number())) + " " +
                                  field("status", std::to_string(status_)));
            return;
        }
        if (SUCCEEDED(pending_hr_)) {
            status_ = Completed;
            keep_result(result_, std::exchange(pending_result_, T{}));
        } else {
            status_ = Error;
            error_ = pending_hr_;
        }
        const AsyncStatus status = status_;
        Handler* handler = std::exchange(handler_, nullptr);
        lock.unlock();
        log_event("complete", field("call", call_) + " " + field("op", std::to_string(number())) + " " +
                                  field("status", std::to_string(status)) + " " +
                                  field("handler", handler != nullptr ? "yes" : "no"));
        if (handler != nullptr) {
            handler->Invoke(this, status);
            handler->Release();
        }
    }

    std::string call_;
    std::mutex mutex_;
    AsyncStatus status_ = Started;
    HRESULT error_ = S_OK;
    HRESULT pending_hr_ = S_OK;
    T pending_result_{};
    T result_{};
    Handler* handler_ = nullptr;
    bool handler_set_ = false;
};

}  // namespace velora::e2e
