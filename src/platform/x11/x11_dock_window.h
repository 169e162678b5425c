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

#include "platform/geometry.h"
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

    // Moves, resizes and gives the content. `pixels` is top-down, width*height premultiplied
    // 0xAARRGGBB values, of which only `dirty` differs from the last content: only that part is
    // copied and put (all of it for a new size or a new image; nothing when it is empty). False
    // when the server refused.
    bool update(int left, int top, int width, int height, std::span<const std::uint32_t> pixels,
                ScreenRect dirty);
    // Puts the last content again (after an Expose).
    void repaint();
    // Pixels put to the server so far, for tests that check how much an update sends.
    std::uint64_t pixels_put() const { return pixels_put_; }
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
    void put(ScreenRect part);

    XConnection& x_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    bool mapped_ = false;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;

    XImage* image_ = nullptr;
    XShmSegmentInfo shm_{};
    bool image_uses_shm_ = false;
    bool image_filled_ = false;  // the image holds a whole frame
    std::uint64_t pixels_put_ = 0;

    bool shaped_ = false;
    bool outline_sent_ = false;
    std::vector<OutlineRect> outline_;  // what the server was last given, to send only changes
};

}  // namespace velora::platform::x11
