/*
 * Drives await_async with an in-memory operation whose status, value and errors each test sets,
 * then checks the returned HRESULT, the output value and the counts of registrations and cancels.
 * A completion reaches the waiter through the handler that put_Completed keeps and complete
 * invokes: inside the registration, from a second thread, or after the wait has ended. One further
 * test takes HString from UTF-8 and back, and is skipped when winrt_api gives null.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win32/win32_await_async.h"
#include "platform/win32/win32_hstring.h"
#include "platform/win32/win32_winrt_api.h"

namespace velora::platform::win32 {
namespace {

using abi::BoolOperation;
using std::chrono::milliseconds;

// "A method was called at an unexpected time": GetResults before completion.
constexpr HRESULT kIllegalMethodCall = static_cast<HRESULT>(0x8000000E);

// An asynchronous operation with a boolean result under the test's control. It checks what the
// runtime would: the handler is registered once, under its interface id, and is agile.
class FakeBoolOperation final : public BoolOperation, public IAsyncInfo {
  public:
    AsyncStatus status = Started;
    boolean value = 0;
    HRESULT results_error = S_OK;
    HRESULT put_completed_error = S_OK;
    bool complete_when_registered = false;  // finishes inside put_Completed, as a fast operation can
    int cancel_calls = 0;
    int put_completed_calls = 0;
    bool handler_was_agile = false;
    ComPtr<abi::IAsyncOperationCompletedHandler<boolean>> handler;
    // Turned true only after handler is stored, so a thread that has seen it true can use handler
    // without a lock.
    std::atomic<bool> registered{false};

    // Status and value are written before the handler runs, since the waiter it wakes may read
    // both at once. Without a registered handler only the state changes.
    void complete(boolean result) {
        status = Completed;
        value = result;
        if (handler) {
            handler->Invoke(this, Completed);
        }
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        // Both bases carry their own IUnknown, so that id is answered through BoolOperation each
        // time, keeping one identity for the object.
        if (id == IID_IUnknown || id == abi::iid<BoolOperation>()) {
            *out = static_cast<BoolOperation*>(this);
        } else if (id == abi::iid<IAsyncInfo>()) {
            *out = static_cast<IAsyncInfo*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;  // lives on the test's stack: no counting
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) noexcept override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE
    put_Completed(abi::IAsyncOperationCompletedHandler<boolean>* h) noexcept override {
        ++put_completed_calls;
        if (FAILED(put_completed_error)) {
            return put_completed_error;
        }
        ComPtr<IAgileObject> agile;
        handler_was_agile = SUCCEEDED(h->QueryInterface(abi::iid<IAgileObject>(), agile.put_void()));
        // Asking h for the interface, rather than copying the pointer, gives the fake its own
        // reference, so the handler is still there for a completion after the waiter has let go.
        HRESULT hr =
            h->QueryInterface(abi::iid<abi::IAsyncOperationCompletedHandler<boolean>>(), handler.put_void());
        if (FAILED(hr)) {
            return hr;
        }
        registered = true;
        // complete runs the handler on the registering thread, before this call returns.
        if (complete_when_registered) {
            complete(1);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    get_Completed(abi::IAsyncOperationCompletedHandler<boolean>**) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetResults(boolean* results) noexcept override {
        // An unfinished operation must not report success: results_error stands if it is a
        // failure, and its default S_OK gives way to kIllegalMethodCall. Error with E_ACCESSDENIED
        // therefore gives E_ACCESSDENIED, Started with S_OK gives 0x8000000E.
        if (status != Completed) {
            return FAILED(results_error) ? results_error : kIllegalMethodCall;
        }
        *results = value;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) noexcept override {
        *id = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* s) noexcept override {
        *s = status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) noexcept override {
        *code = results_error;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Cancel() noexcept override {
        ++cancel_calls;
        // The handler is not invoked here, so a cancel by itself wakes nobody.
        status = Canceled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() noexcept override { return S_OK; }
};

TEST(AwaitAsync, FinishedOperationIsReadWithoutWaiting) {
    FakeBoolOperation op;
    op.status = Completed;
    op.value = 1;
    boolean result = 0;
    EXPECT_EQ(await_async<boolean>(&op, milliseconds(0), &result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(op.put_completed_calls, 0);
}

TEST(AwaitAsync, FailedOperationGivesItsError) {
    FakeBoolOperation op;
    op.status = Error;
    op.results_error = E_ACCESSDENIED;
    boolean result = 7;
    EXPECT_EQ(await_async<boolean>(&op, milliseconds(0), &result), E_ACCESSDENIED);
    // The 7 set beforehand survives, so a failure leaves the output untouched.
    EXPECT_EQ(result, 7);
}

TEST(AwaitAsync, CompletionDuringRegistrationIsNotMissed) {
    FakeBoolOperation op;
    op.complete_when_registered = true;
    boolean result = 0;
    // A zero bound: the event must already be set when the wait begins.
    EXPECT_EQ(await_async<boolean>(&op, milliseconds(0), &result), S_OK);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(op.handler_was_agile);
    EXPECT_EQ(op.cancel_calls, 0);
}

TEST(AwaitAsync, CompletionFromAnotherThreadWakesTheWaiter) {
    FakeBoolOperation op;
    boolean result = 0;
    std::thread completer([&op] {
        // Completes once the handler is there, from a thread of its own, as the runtime does.
        while (!op.registered) {
            std::this_thread::yield();
        }
        op.complete(1);
    });
    // The bound only guards against a hang; the completion comes long before it.
    EXPECT_EQ(await_async<boolean>(&op, std::chrono::seconds(60), &result), S_OK);
    // The completer may still be inside Invoke when the wait returns, so it is joined before op
    // goes out of scope.
    completer.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(op.cancel_calls, 0);
}

TEST(AwaitAsync, OperationThatNeverFinishesIsCancelledAtTheBound) {
    FakeBoolOperation op;
    boolean result = 5;
    EXPECT_EQ(await_async<boolean>(&op, milliseconds(0), &result), kAwaitTimedOut);
    EXPECT_EQ(op.cancel_calls, 1);
    EXPECT_EQ(result, 5);
    // A completion after the waiter gave up lands on the handler's own event: harmless.
    op.complete(1);
    op.handler.reset();
}

TEST(AwaitAsync, HandlerThatCannotBeRegisteredFailsAtOnce) {
    FakeBoolOperation op;
    op.put_completed_error = E_FAIL;
    boolean result = 0;
    EXPECT_EQ(await_async<boolean>(&op, std::chrono::seconds(60), &result), E_FAIL);
    // E_FAIL came from put_Completed itself, and an operation whose handler was refused is not
    // cancelled.
    EXPECT_EQ(op.cancel_calls, 0);
}

TEST(WinRtApi, Hstrings) {
    if (winrt_api() == nullptr) {
        GTEST_SKIP() << "no Windows Runtime string functions on this system";
    }
    const std::string text = "Windows.Media \xe9\x9f\xb3\xe4\xb9\x90 \xf0\x9f\x8e\xb5";
    const auto s = HString::from_utf8(text);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->to_utf8(), text);
    EXPECT_EQ(HString().to_utf8(), "");
    // The length of 3 keeps the null inside the string, where a bare literal would end at it; such
    // text is refused.
    EXPECT_FALSE(HString::from_utf8(std::string("a\0b", 3)));
}

}  // namespace
}  // namespace velora::platform::win32
