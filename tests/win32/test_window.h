// Real top-level windows of the test process, destroyed with their owner. Created on the calling
// thread, which must pump messages whenever another thread asks these windows for their text.
#pragma once

#include <windows.h>

#include <string>

#include "media/media_item.h"

namespace velora::platform::win32 {

// Placed off every screen unless a test needs otherwise: Wine maps a visible window that touches the
// screen into X, and tearing that down costs it seconds without a window manager.
struct TestWindowSpec {
    std::wstring title;
    DWORD style = WS_POPUP | WS_VISIBLE;
    DWORD ex_style = 0;
    int x = -8000;
    int y = -8000;
    int width = 300;
    int height = 200;
};

class TestWindow {
  public:
    explicit TestWindow(const TestWindowSpec& spec);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND hwnd() const { return hwnd_; }
    WindowHandle handle() const;
    void destroy();

  private:
    HWND hwnd_ = nullptr;
};

// True where windows cannot be made: under Wine without a display (the test scripts give Wine an
// Xvfb screen through VELORA_WINE_DISPLAY).
bool windows_unavailable();

// Handles the messages already queued for this thread's windows.
void pump_messages();

}  // namespace velora::platform::win32
