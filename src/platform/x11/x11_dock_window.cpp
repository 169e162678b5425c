#include "platform/x11/x11_dock_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "platform/x11/window_shape.h"

namespace velora::platform::x11 {
namespace {

constexpr const char* kTitle = "Velora Media Control";
constexpr char kClassName[] = "velora-media-control\0velora-media-control";

}  // namespace

DockWindow::DockWindow(XConnection& x, int left, int top, unsigned width, unsigned height) : x_(x) {
    Display* d = x_.display();
    XSetWindowAttributes attrs{};
    unsigned long mask = CWBorderPixel | CWBackPixmap | CWEventMask;
    attrs.border_pixel = 0;
    attrs.background_pixmap = None;  // no server-side clearing between our frames
    // Enter, leave and motion mark the polled pointer stale, also when another client warped it
    // onto, within or off the dock. A motion hint is one event until the next pointer query, not
    // one per motion.
    attrs.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask |
                       EnterWindowMask | LeaveWindowMask | PointerMotionMask | PointerMotionHintMask;
    Visual* visual = CopyFromParent;
    int depth = CopyFromParent;
    if (x_.argb_visual() != nullptr) {
        visual = x_.argb_visual();
        depth = 32;
        attrs.colormap = x_.argb_colormap();
        mask |= CWColormap;
    }
    window_ = XCreateWindow(d, x_.root(), left, top, std::max(1U, width), std::max(1U, height), 0, depth,
                            InputOutput, visual, mask, &attrs);
    if (window_ == 0) {
        return;
    }
    left_ = left;
    top_ = top;
    width_ = static_cast<int>(std::max(1U, width));
    height_ = static_cast<int>(std::max(1U, height));
    gc_ = XCreateGC(d, window_, 0, nullptr);
    set_hints();
}

void DockWindow::set_hints() {
    Display* d = x_.display();
    XStoreName(d, window_, kTitle);
    Atom utf8 = x_.atom("UTF8_STRING");
    XChangeProperty(d, window_, x_.atom("_NET_WM_NAME"), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kTitle), static_cast<int>(std::strlen(kTitle)));
    XChangeProperty(d, window_, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kClassName), sizeof(kClassName));

    // The dock must never take the keyboard focus from the application the user works in.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = False;
    XSetWMHints(d, window_, &hints);

    Atom type = x_.atom("_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(d, window_, x_.atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
}

void DockWindow::set_initial_state() {
    // Read by the window manager when the window is mapped. Window managers remove both properties
    // when a window is withdrawn (openbox does), so they are set again before every map: a dock
    // shown again after hiding would otherwise be a plain window on one desktop only.
    Display* d = x_.display();
    Atom states[] = {x_.atom("_NET_WM_STATE_ABOVE"), x_.atom("_NET_WM_STATE_STICKY"),
                     x_.atom("_NET_WM_STATE_SKIP_TASKBAR"), x_.atom("_NET_WM_STATE_SKIP_PAGER")};
    XChangeProperty(d, window_, x_.atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 4);
    long desktop_all = 0xFFFFFFFFL;
    XChangeProperty(d, window_, x_.atom("_NET_WM_DESKTOP"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&desktop_all), 1);
    // Window managers place windows unless told the position is the program's choice.
    XSizeHints size{};
    size.flags = PPosition | USPosition;
    size.x = left_;
    size.y = top_;
    XSetWMNormalHints(d, window_, &size);
}

DockWindow::~DockWindow() {
    release_image();
    if (gc_ != nullptr) {
        XFreeGC(x_.display(), gc_);
    }
    if (window_ != 0) {
        XDestroyWindow(x_.display(), window_);
        XFlush(x_.display());
    }
}

void DockWindow::show() {
    if (window_ != 0 && !mapped_) {
        set_initial_state();
        XMapRaised(x_.display(), window_);
        mapped_ = true;
        XFlush(x_.display());
    }
}

void DockWindow::hide() {
    if (window_ != 0 && mapped_) {
        XUnmapWindow(x_.display(), window_);
        mapped_ = false;
        XFlush(x_.display());
    }
}

void DockWindow::raise() {
    if (window_ != 0 && mapped_) {
        XRaiseWindow(x_.display(), window_);
        XFlush(x_.display());
    }
}

void DockWindow::release_image() {
    if (image_ == nullptr) {
        return;
    }
    if (image_uses_shm_) {
        XShmDetach(x_.display(), &shm_);
        XSync(x_.display(), False);
        image_->data = nullptr;
        XDestroyImage(image_);
        shmdt(shm_.shmaddr);
    } else {
        XDestroyImage(image_);  // frees the data we allocated with malloc
    }
    image_ = nullptr;
    image_uses_shm_ = false;
    image_filled_ = false;
    shm_ = {};
}

bool DockWindow::ensure_image(int width, int height) {
    if (image_ != nullptr && image_->width == width && image_->height == height) {
        return true;
    }
    release_image();
    Display* d = x_.display();
    Visual* visual = x_.argb_visual() != nullptr ? x_.argb_visual() : DefaultVisual(d, x_.screen());
    int depth = x_.argb_depth();
    if (x_.has_shm()) {
        image_ = XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm_,
                                 static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image_ != nullptr) {
            std::size_t bytes =
                static_cast<std::size_t>(image_->bytes_per_line) * static_cast<std::size_t>(height);
            shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
            if (shm_.shmid >= 0) {
                shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
                // Mark for removal at once: the segment goes away with the last detach, even if we crash.
                shmctl(shm_.shmid, IPC_RMID, nullptr);
                if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
                    image_->data = shm_.shmaddr;
                    shm_.readOnly = False;
                    XShmAttach(d, &shm_);
                    // A remote or restricted server refuses the attach: fall back to plain images.
                    if (x_.sync_and_take_error() == 0) {
                        image_uses_shm_ = true;
                        return true;
                    }
                    shmdt(shm_.shmaddr);
                }
            }
            image_->data = nullptr;
            XDestroyImage(image_);
            image_ = nullptr;
            shm_ = {};
        }
    }
    std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    char* data = static_cast<char*>(std::malloc(bytes));
    if (data == nullptr) {
        return false;
    }
    image_ = XCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    if (image_ == nullptr) {
        std::free(data);
        return false;
    }
    return true;
}

bool DockWindow::update(int left, int top, int width, int height, std::span<const std::uint32_t> pixels,
                        ScreenRect dirty) {
    if (window_ == 0 || width <= 0 || height <= 0 ||
        pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return false;
    }
    Display* d = x_.display();
    if (!ensure_image(width, height)) {
        return false;
    }
    // A new image (first frame, new size) or a resized window holds nothing of the last frame.
    const bool resized = width != width_ || height != height_;
    const ScreenRect part =
        image_filled_ && !resized ? clamp_to_picture(dirty, width, height) : whole_picture(width, height);
    image_filled_ = true;
    for (int row = part.top; row < part.bottom; ++row) {
        std::memcpy(image_->data + static_cast<std::ptrdiff_t>(row) * image_->bytes_per_line +
                        static_cast<std::ptrdiff_t>(part.left) * 4,
                    pixels.data() + static_cast<std::ptrdiff_t>(row) * width + part.left,
                    static_cast<std::size_t>(part.right - part.left) * 4);
    }
    if (left != left_ || top != top_ || resized) {
        XMoveResizeWindow(d, window_, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height));
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
    }
    if (rect_empty(part)) {
        XFlush(d);  // only moved (or nothing at all): the server has the pixels already
        return true;
    }
    reshape();
    put(part);
    return true;
}

void DockWindow::set_shaped(bool on) {
    if (window_ == 0 || on == shaped_) {
        return;
    }
    shaped_ = on;
    outline_sent_ = false;
    outline_.clear();
    if (on) {
        reshape();
    } else {
        uncut_window(x_.display(), window_);
    }
    XFlush(x_.display());
}

void DockWindow::reshape() {
    if (!shaped_ || image_ == nullptr || image_->bytes_per_line % 4 != 0) {
        return;
    }
    const int stride = image_->bytes_per_line / 4;
    const std::span<const std::uint32_t> pixels(
        reinterpret_cast<const std::uint32_t*>(image_->data),
        static_cast<std::size_t>(stride) * static_cast<std::size_t>(image_->height));
    std::vector<OutlineRect> outline = opaque_outline(pixels, image_->width, image_->height, stride);
    if (outline_sent_ && outline == outline_) {
        return;  // an animation frame that did not move the outline sends nothing
    }
    cut_window_to(x_.display(), window_, outline);
    outline_ = std::move(outline);
    outline_sent_ = true;
}

void DockWindow::repaint() {
    if (image_ == nullptr || window_ == 0 || !image_filled_) {
        return;
    }
    put(whole_picture(image_->width, image_->height));
}

void DockWindow::put(ScreenRect part) {
    Display* d = x_.display();
    const int x = part.left;
    const int y = part.top;
    const auto width = static_cast<unsigned>(part.right - part.left);
    const auto height = static_cast<unsigned>(part.bottom - part.top);
    pixels_put_ += static_cast<std::uint64_t>(width) * height;
    if (image_uses_shm_) {
        XShmPutImage(d, window_, gc_, image_, x, y, x, y, width, height, False);
        // The segment is reused next frame: wait until the server has read it.
        XSync(d, False);
    } else {
        XPutImage(d, window_, gc_, image_, x, y, x, y, width, height);
        XFlush(d);
    }
}

}  // namespace velora::platform::x11
