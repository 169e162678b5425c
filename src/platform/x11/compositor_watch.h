// Whether a compositing manager blends the screen, followed as managers come and go: the owner of
// the screen's _NET_WM_CM_S<n> selection, watched through XFixes selection events on the UI
// thread's connection. A server without XFixes is asked again only when `recheck` is called.
#pragma once

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_xlib.h"

namespace velora::platform::x11 {

class CompositorWatch {
  public:
    explicit CompositorWatch(XConnection& x);
    CompositorWatch(const CompositorWatch&) = delete;
    CompositorWatch& operator=(const CompositorWatch&) = delete;

    bool present() const { return present_; }
    // True when `event` was this watch's (the answer may have changed); other events are not touched.
    bool handle_event(const XEvent& event);
    // Asks the server again; true when the answer changed.
    bool recheck();
    // Whether the server can cut windows to a shape at all (the Shape extension).
    bool can_shape() const { return has_shape_; }

  private:
    XConnection& x_;
    Atom selection_ = 0;
    bool has_fixes_ = false;
    int fixes_event_base_ = 0;
    bool has_shape_ = false;
    bool present_ = false;
};

}  // namespace velora::platform::x11
