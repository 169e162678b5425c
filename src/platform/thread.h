// Starting a named worker thread with a chosen stack size, which std::thread cannot do. The thread
// is detached at once: nobody joins it, and it ends by returning from `body`.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace velora::platform {

// Starts `body` on a new detached thread named `name` (cut to the platform's limit: 15 bytes on
// Linux) with a stack of `stack_size` bytes. False when the thread could not be created; `body`
// has then been destroyed without running, so whatever it owned is released before returning.
bool start_detached_thread(const std::string& name, std::size_t stack_size, std::function<void()> body);

}  // namespace velora::platform
