// The double's own thread for work due later (completing an asynchronous operation after its
// scripted delay). It holds a reference on the double's DLL while it runs and leaves through
// FreeLibraryAndExitThread once nothing is due, so COM may unload the DLL when it is idle.
#pragma once

#include <functional>

namespace velora::e2e {

// Runs `work` on the double's thread `delay_ms` from now (at once for 0).
void run_later(long long delay_ms, std::function<void()> work);

// True while work is due; DllCanUnloadNow answers S_FALSE then.
bool work_pending();

}  // namespace velora::e2e
