/*
 * Checks start_detached_thread from inside the threads it starts. The body runs look_around, which
 * records the thread's own description, COM apartment and stack range, and a promise carries that
 * record back to the waiting test, which compares it with the case. A second test ties another
 * promise to the life of a captured object, to show that the body's captures go when it ends.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <memory>

#include "platform/win32/win32_wide.h"

namespace velora::platform {
namespace {

struct SeenByThread {
    std::optional<std::wstring> description;  // none where the system cannot name threads
    APTTYPE apartment = APTTYPE_CURRENT;
    ULONG_PTR stack_reserve = 0;  // 0 where the system cannot tell
};

// Looks the function up at run time, so the test still starts on a system that lacks it and gets
// null there. The step through void (*)() avoids compiler warnings about casting between unlike
// function types.
template <typename Fn>
Fn lookup(const wchar_t* module, const char* name) {
    const HMODULE m = GetModuleHandleW(module);
    return m == nullptr ? nullptr
                        : reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(m, name)));
}

SeenByThread look_around() {
    SeenByThread seen;
    using GetDescription = HRESULT(WINAPI*)(HANDLE, PWSTR*);
    if (const auto get = lookup<GetDescription>(L"kernel32.dll", "GetThreadDescription")) {
        PWSTR text = nullptr;
        if (SUCCEEDED(get(GetCurrentThread(), &text)) && text != nullptr) {
            seen.description = text;
            // The caller owns this buffer and frees it with LocalFree; the text has been copied
            // out by now.
            LocalFree(text);
        }
    }
    APTTYPEQUALIFIER qualifier;
    if (FAILED(CoGetApartmentType(&seen.apartment, &qualifier))) {
        // A failed query must not pass for an answer: this value cannot equal the APTTYPE_MTA the
        // test expects.
        seen.apartment = APTTYPE_CURRENT;
    }
    using GetLimits = void(WINAPI*)(PULONG_PTR, PULONG_PTR);
    if (const auto limits = lookup<GetLimits>(L"kernel32.dll", "GetCurrentThreadStackLimits")) {
        ULONG_PTR low = 0;
        ULONG_PTR high = 0;
        limits(&low, &high);
        seen.stack_reserve = high - low;
    }
    return seen;
}

// The label becomes part of the test's name, where gtest takes only ASCII letters, digits and
// underscores; the thread's name is free of that limit.
struct ThreadCase {
    const char* label;
    std::string name;
    std::size_t stack_size;
};

const ThreadCase kThreadCases[] = {
    {"Monitor", "velora-media-control", 2 * 1024 * 1024},
    {"Activation", "activate-playing-window", 0},  // 0: the executable's default stack
    {"NonAscii", "\xe9\x9f\xb3\xe4\xb9\x90-worker", 256 * 1024},
};

class StartDetachedThread : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(StartDetachedThread, RunsNamedInTheMultithreadedApartment) {
    std::promise<SeenByThread> promise;
    auto seen_future = promise.get_future();
    ASSERT_TRUE(start_detached_thread(GetParam().name, GetParam().stack_size,
                                      [&promise] { promise.set_value(look_around()); }));
    // Guards against a thread that never runs; this is not a timing check.
    ASSERT_EQ(seen_future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const SeenByThread seen = seen_future.get();
    if (seen.description) {
        EXPECT_EQ(*seen.description, win32::to_wide(GetParam().name));
    }
    EXPECT_EQ(seen.apartment, APTTYPE_MTA);
    if (seen.stack_reserve != 0) {
        // At least, not equal, as the system may round a reserve up: 256 * 1024 asks for 262144
        // bytes or more. A case with size 0 passes with whatever the default is.
        EXPECT_GE(seen.stack_reserve, GetParam().stack_size);
    }
}

INSTANTIATE_TEST_SUITE_P(Threads, StartDetachedThread, ::testing::ValuesIn(kThreadCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Signals when destroyed, so the test sees the body's captures go without polling.
struct ReleaseSignal {
    explicit ReleaseSignal(std::promise<void>* p) : released(p) {}
    ReleaseSignal(const ReleaseSignal&) = delete;
    ReleaseSignal& operator=(const ReleaseSignal&) = delete;
    ~ReleaseSignal() { released->set_value(); }
    std::promise<void>* released;
};

TEST(StartDetachedThread, BodysCapturesAreReleasedWhenItEnds) {
    std::promise<void> released;
    auto released_future = released.get_future();
    auto signal = std::make_shared<ReleaseSignal>(&released);
    // The pointer is moved into the closure, so the test keeps no share of its own that would hold
    // the signal back.
    ASSERT_TRUE(start_detached_thread("release-check", 0, [signal = std::move(signal)] {}));
    ASSERT_EQ(released_future.wait_for(std::chrono::seconds(60)), std::future_status::ready);
}

}  // namespace
}  // namespace velora::platform
