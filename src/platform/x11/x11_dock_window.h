// One dock window on X11: a 32-bit ARGB override of nothing, typed as a dock, above other windows,
// on every desktop, outside the task bar and pager, never focused. Content arrives as premultiplied
// BGRA pixels and is put with MIT-SHM (XPutImage when shared memory is unavailable), moved and resized
// in the same step. Without a compositing manager the window can be cut to the outline of its
// opaque pixels (shape_outline.h), so that its transparent corners do not show black.
// Leaves out: input (polled by x11_pointer), the cursor shape (x11_cursors).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/x11/shape_outline.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_xlib.h"

namespace velora::platform::x11 {

class DockWindow {
  public:
    DockWindow(XConnection& x, int left, int top, unsigned width, unsigned height);
    ~DockWindow();
    DockWindow(const DockWindow&) = delete;
    DockWindow& operator=(const DockWindow&) = delete;

    bool valid() const { return window_ != 0; }
    ::Window id() const { return window_; }

    void show();
    void hide();
    bool visible() const { return mapped_; }
    void raise();

    // Moves, resizes and replaces the content. `pixels` is top-down, width*height premultiplied
    // 0xAARRGGBB values. False when the server refused.
    bool update(int left, int top, int width, int height, std::span<const std::uint32_t> pixels);
    // Puts the last content again (after an Expose).
    void repaint();
    // On: the window shows only its outline from now on, following every update (the server must
    // have the Shape extension). Off: the whole rectangle shows again.
    void set_shaped(bool on);
    bool shaped() const { return shaped_; }

  private:
    bool ensure_image(int width, int height);
    void release_image();
    void set_hints();
    void set_initial_state();
    void reshape();

    XConnection& x_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    bool mapped_ = false;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool image_uses_shm_ = false;

    bool shaped_ = false;
    bool outline_sent_ = false;
    std::vector<OutlineRect> outline_;  // what the server was last given, to send only changes
};

}  // namespace velora::platform::x11
