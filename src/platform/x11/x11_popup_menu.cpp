/*
 * Shows a menu in a window of its own and runs a nested event loop until something is chosen or
 * the menu is dismissed. The painter's first picture fixes the window's size, and its row spans
 * tie y coordinates to entries for the mouse. After placing and mapping the window, run_popup_menu
 * takes the grabs and then handles events: motion and arrow keys move one shared highlight, and a
 * change of highlight paints a new picture. MenuWindow owns the X resources and removes them on
 * each return after it is built.
 */
#include "platform/x11/x11_popup_menu.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/x11/window_shape.h"
#include "platform/x11/x11_displays.h"

namespace velora::platform::x11 {
namespace {

// Id 0 is also what run_popup_menu returns for no choice, so an entry with that id can never be
// offered as one.
bool selectable(const MenuEntry& e) {
    return e.id != 0 && e.enabled;
}

// The window must be mapped already, since X refuses a grab on a window that is not viewable.
// Success depends on the pointer grab alone; without the keyboard grab the mouse can still work
// the menu.
bool grab(XConnection& x, ::Window w) {
    Display* d = x.display();
    // Another client may hold a grab for a moment (the tray host that just handled our click).
    for (int attempt = 0; attempt < 20; ++attempt) {
        // With owner_events True, events over the program's other windows name those windows and
        // use their coordinates; all others are reported relative to the menu window. That is why
        // the loop compares the event's window before it trusts x and y.
        int p = XGrabPointer(d, w, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        if (p == GrabSuccess) {
            XGrabKeyboard(d, w, True, GrabModeAsync, GrabModeAsync, CurrentTime);
            return true;
        }
        // Ten milliseconds per failed attempt: 20 attempts block the caller for about 200 ms
        // before it gives up.
        timespec ts{0, 10'000'000};
        nanosleep(&ts, nullptr);
    }
    return false;
}

class MenuWindow {
  public:
    MenuWindow(XConnection& x, int left, int top, int width, int height) : x_(x) {
        Display* d = x_.display();
        XSetWindowAttributes attrs{};
        unsigned long mask = CWOverrideRedirect | CWBorderPixel | CWBackPixmap | CWEventMask | CWSaveUnder;
        // The window manager neither places nor decorates such a window, so the position worked
        // out by the caller holds.
        attrs.override_redirect = True;
        // When the window's depth differs from its parent's, X answers BadMatch unless a border
        // pixel and, below, a matching colormap are given.
        attrs.border_pixel = 0;
        attrs.background_pixmap = None;
        attrs.save_under = True;
        attrs.event_mask =
            ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
        Visual* visual = CopyFromParent;
        int depth = CopyFromParent;
        if (x_.argb_visual() != nullptr) {
            visual = x_.argb_visual();
            depth = 32;
            attrs.colormap = x_.argb_colormap();
            mask |= CWColormap;
        }
        window_ = XCreateWindow(d, x_.root(), left, top, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, depth, InputOutput, visual, mask, &attrs);
        gc_ = XCreateGC(d, window_, 0, nullptr);
        width_ = width;
        height_ = height;
        visual_ = x_.argb_visual() != nullptr ? x_.argb_visual() : DefaultVisual(d, x_.screen());
        depth_ = x_.argb_depth();
    }
    ~MenuWindow() {
        XFreeGC(x_.display(), gc_);
        XDestroyWindow(x_.display(), window_);
        // Without the flush the destroy request could wait in Xlib's buffer and leave the closed
        // menu on the screen.
        XFlush(x_.display());
    }
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    ::Window id() const { return window_; }

    // The window never changes size after it is built, so a picture of another size, or one with
    // too few pixels, is ignored and the old contents stay.
    void put(const MenuPicture& picture) {
        if (picture.width != width_ || picture.height != height_ ||
            picture.pixels.size() < static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
            return;
        }
        std::size_t bytes = picture.pixels.size() * 4;
        // Must come from malloc: XDestroyImage releases the pixel data with free, together with
        // the image. Only when XCreateImage fails is the buffer still ours to free.
        auto* data = static_cast<char*>(std::malloc(bytes));
        if (data == nullptr) {
            return;
        }
        std::memcpy(data, picture.pixels.data(), bytes);
        XImage* image =
            XCreateImage(x_.display(), visual_, static_cast<unsigned>(depth_), ZPixmap, 0, data,
                         static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, width_ * 4);
        if (image == nullptr) {
            std::free(data);
            return;
        }
        XPutImage(x_.display(), window_, gc_, image, 0, 0, 0, 0, static_cast<unsigned>(width_),
                  static_cast<unsigned>(height_));
        XDestroyImage(image);
        XFlush(x_.display());
    }

  private:
    XConnection& x_;
    ::Window window_ = 0;
    GC gc_ = nullptr;
    Visual* visual_ = nullptr;
    int depth_ = 24;
    int width_ = 0;
    int height_ = 0;
};

// Finds the next selectable row in the given direction and wraps at the ends. With 4 rows, down
// from 3 gives 4 % 4 = 0, and up from 0 gives -1, corrected to 3. With no highlight (-1), down
// starts at row 0 and up at row 3. The last step comes back to the starting row, so a lone
// selectable row keeps the highlight; -1 means no row can be selected.
int step_row(std::span<const MenuEntry> entries, int from, int direction) {
    int n = static_cast<int>(entries.size());
    for (int i = 1; i <= n; ++i) {
        int row = ((from < 0 ? (direction > 0 ? -1 : n) : from) + direction * i) % n;
        if (row < 0) {
            row += n;
        }
        if (selectable(entries[static_cast<std::size_t>(row)])) {
            return row;
        }
    }
    return -1;
}

}  // namespace

// Entries and spans pair up by index. Spans are half-open: with 0 to 20 and 20 to 40, y = 20
// belongs to the second row.
int menu_row_at(const MenuPicture& picture, std::span<const MenuEntry> entries, int y) {
    for (std::size_t i = 0; i < entries.size() && i < picture.row_spans.size(); ++i) {
        if (y >= picture.row_spans[i].first && y < picture.row_spans[i].second) {
            return selectable(entries[i]) ? static_cast<int>(i) : -1;
        }
    }
    return -1;
}

std::int32_t run_popup_menu(XConnection& x, const MenuPainter& painter, std::span<const MenuEntry> entries,
                            Point at, float scale, int stop_fd, bool cut_to_outline) {
    MenuPicture picture = painter(entries, -1, scale);
    if (picture.width <= 0 || picture.height <= 0) {
        return 0;
    }
    // Bottom edge at the pointer; kept on the pointer's monitor.
    int left = at.x;
    int top = at.y - picture.height;
    for (const MonitorFacts& m : query_monitors(x)) {
        if (at.x >= m.left && at.x < m.right && at.y >= m.top && at.y < m.bottom) {
            // With a picture 200 high and the pointer at y = 20 on a monitor starting at 0, top
            // would be -180, so the menu opens downward from 20 instead. Near the right edge it
            // flips to the pointer's left, but never beyond the monitor's left edge.
            if (top < m.top) {
                top = at.y;
            }
            if (left + picture.width > m.right) {
                left = std::max(m.left, at.x - picture.width);
            }
        }
    }
    MenuWindow window(x, left, top, picture.width, picture.height);
    Display* d = x.display();
    if (cut_to_outline) {
        // The highlight moves inside the card: its outline stays that of the first picture.
        cut_window_to(d, window.id(),
                      opaque_outline(picture.pixels, picture.width, picture.height, picture.width));
    }
    XMapRaised(d, window.id());
    window.put(picture);
    if (!grab(x, window.id())) {
        return 0;
    }

    int highlighted = -1;
    bool armed = false;  // the release of the press that opened the menu must not choose anything
    std::int32_t chosen = 0;
    bool done = false;
    // Keeps picture in step with the highlight, as Expose puts the same picture again. Motion
    // within one row paints nothing; row -1 clears the highlight.
    auto repaint = [&](int row) {
        if (row != highlighted) {
            highlighted = row;
            picture = painter(entries, highlighted, scale);
            window.put(picture);
        }
    };
    while (!done) {
        // Events Xlib has already read no longer make the socket readable, so poll may run only
        // when the queue is empty.
        if (XPending(d) == 0) {
            // Wait for X or for a termination signal; a signal ends the menu, not the program here.
            pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {stop_fd, POLLIN, 0}};
            int ready = poll(fds, stop_fd >= 0 ? 2 : 1, -1);
            if (ready > 0 && stop_fd >= 0 && (fds[1].revents & POLLIN) != 0) {
                break;
            }
            if (ready < 0 && errno != EINTR) {
                break;
            }
            // The socket may have carried something other than a complete event, or a signal may
            // have interrupted poll. XNextEvent would then block without watching stop_fd.
            if (XPending(d) == 0) {
                continue;
            }
        }
        XEvent event{};
        XNextEvent(d, &event);
        switch (event.type) {
            case Expose:
                if (event.xexpose.window == window.id()) {
                    window.put(picture);
                }
                break;
            case MotionNotify: {
                bool inside = event.xmotion.window == window.id() && event.xmotion.x >= 0 &&
                              event.xmotion.x < picture.width && event.xmotion.y >= 0 &&
                              event.xmotion.y < picture.height;
                int row = inside ? menu_row_at(picture, entries, event.xmotion.y) : -1;
                // Moving onto a selectable row arms the menu, so a press held since opening can be
                // dragged to an entry and released there.
                if (row >= 0) {
                    armed = true;
                }
                repaint(row);
                break;
            }
            case ButtonPress: {
                bool inside = event.xbutton.window == window.id() && event.xbutton.x >= 0 &&
                              event.xbutton.x < picture.width && event.xbutton.y >= 0 &&
                              event.xbutton.y < picture.height;
                if (!inside) {
                    done = true;  // a click elsewhere dismisses the menu
                }
                armed = true;
                break;
            }
            case ButtonRelease: {
                // Wheel steps arrive as buttons 4 and 5, and their releases must not choose.
                if (!armed || (event.xbutton.button != Button1 && event.xbutton.button != Button3)) {
                    break;
                }
                bool inside = event.xbutton.window == window.id() && event.xbutton.x >= 0 &&
                              event.xbutton.x < picture.width && event.xbutton.y >= 0 &&
                              event.xbutton.y < picture.height;
                // A release on a separator or greyed row gives -1 while inside, and the menu stays
                // open.
                int row = inside ? menu_row_at(picture, entries, event.xbutton.y) : -1;
                if (row >= 0) {
                    chosen = entries[static_cast<std::size_t>(row)].id;
                    done = true;
                } else if (!inside) {
                    done = true;
                }
                break;
            }
            case KeyPress: {
                // Index 0 is the unshifted symbol, so Shift or Caps Lock makes no difference.
                KeySym sym = XLookupKeysym(&event.xkey, 0);
                if (sym == XK_Escape) {
                    done = true;
                } else if (sym == XK_Down) {
                    repaint(step_row(entries, highlighted, 1));
                } else if (sym == XK_Up) {
                    repaint(step_row(entries, highlighted, -1));
                } else if ((sym == XK_Return || sym == XK_KP_Enter || sym == XK_space) && highlighted >= 0) {
                    // No check for enabled is needed: the highlight comes only from menu_row_at
                    // and step_row, which return selectable rows or -1.
                    chosen = entries[static_cast<std::size_t>(highlighted)].id;
                    done = true;
                }
                break;
            }
            default:
                break;
        }
    }
    // Each way out of the loop passes here, so the grabs end before the window is destroyed.
    XUngrabKeyboard(d, CurrentTime);
    XUngrabPointer(d, CurrentTime);
    XFlush(d);
    return chosen;
}

}  // namespace velora::platform::x11
