// POSIX thread start with an explicit stack size and a thread name (Linux limit: 15 bytes + NUL).
#include <pthread.h>

#include <cstring>
#include <memory>

#include "platform/thread.h"

namespace velora::platform {
namespace {

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

// Cuts at 15 bytes without splitting a UTF-8 sequence.
std::string thread_name_for_kernel(const std::string& name) {
    constexpr std::size_t kLimit = 15;
    if (name.size() <= kLimit) {
        return name;
    }
    std::size_t cut = kLimit;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0U) == 0x80U) {
        --cut;
    }
    return name.substr(0, cut);
}

extern "C" void* run_thread(void* raw) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
#if defined(__linux__)
    pthread_setname_np(pthread_self(), thread_name_for_kernel(start->name).c_str());
#elif defined(__APPLE__)
    pthread_setname_np(start->name.c_str());
#endif
    start->body();
    return nullptr;
}

}  // namespace

bool start_detached_thread(const std::string& name, std::size_t stack_size, std::function<void()> body) {
    auto start = std::make_unique<ThreadStart>(ThreadStart{name, std::move(body)});
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        return false;
    }
    bool ok = pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED) == 0 &&
              pthread_attr_setstacksize(&attr, stack_size) == 0;
    pthread_t thread;
    if (ok) {
        ok = pthread_create(&thread, &attr, run_thread, start.get()) == 0;
    }
    pthread_attr_destroy(&attr);
    if (ok) {
        start.release();  // the thread owns it now
    }
    return ok;
}

}  // namespace velora::platform
