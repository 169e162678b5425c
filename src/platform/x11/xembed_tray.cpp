/*
 * Keeps a small X window docked in the system tray and draws the icon into it. Docking runs from
 * the constructor, and again from handle_event when a tray announces itself: it finds the tray's
 * window, picks a visual, rebuilds the icon window and sends the dock request. From then on the
 * tray drives things through events: an exposure or a new size leads to paint, a reparent updates
 * the docked state, and button releases reach the click handler. The event pump must therefore
 * pass its X events to handle_event.
 */
#include "platform/x11/xembed_tray.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace velora::platform::x11 {
namespace {

constexpr long kSystemTrayRequestDock = 0;
constexpr long kXEmbedMapped = 1;

}  // namespace

XEmbedTray::XEmbedTray(XConnection& x, Handlers handlers, std::vector<sni::TrayPixmap> icons)
    : x_(x), handlers_(std::move(handlers)), icons_(std::move(icons)) {
    // The selection is per screen: on screen 0 the atom is _NET_SYSTEM_TRAY_S0. It must be set
    // before try_dock, which asks for its owner.
    selection_ = x_.atom("_NET_SYSTEM_TRAY_S" + std::to_string(x_.screen()));
    try_dock();
}

XEmbedTray::~XEmbedTray() {
    if (window_ != None) {
        XDestroyWindow(x_.display(), window_);
    }
    if (colormap_ != None) {
        XFreeColormap(x_.display(), colormap_);
    }
    // Xlib buffers requests, so without the flush the icon could linger until some later call on
    // the connection, which must outlive this object.
    XFlush(x_.display());
}

void XEmbedTray::try_dock() {
    Display* d = x_.display();
    // With the server grabbed, the owner cannot exit between the lookup and the XSelectInput on
    // its window. The ungrab needs the flush as well, since other clients stay blocked until it
    // reaches the server.
    XGrabServer(d);
    manager_ = XGetSelectionOwner(d, selection_);
    if (manager_ != None) {
        // Asks for the DestroyNotify by which handle_event learns that the tray is gone.
        XSelectInput(d, manager_, StructureNotifyMask);
    }
    XUngrabServer(d);
    XFlush(d);
    if (manager_ == None) {
        docked_ = false;
        return;
    }
    // A window's visual and depth are fixed when it is created, and a new tray may want others, so
    // docking again starts with a new window.
    if (window_ != None) {
        XDestroyWindow(d, window_);
        window_ = None;
    }
    if (colormap_ != None) {
        XFreeColormap(d, colormap_);
        colormap_ = None;
    }

    // A tray that composites announces the visual it wants its icons in.
    visual_ = DefaultVisual(d, x_.screen());
    depth_ = DefaultDepth(d, x_.screen());
    XConnection::Property prop;
    if (x_.get_property(manager_, x_.atom("_NET_SYSTEM_TRAY_VISUAL"), XA_VISUALID, prop) && prop.count >= 1 &&
        prop.format == 32) {
        // Xlib hands out format 32 items as longs, 8 bytes each on 64-bit Linux, so reading them
        // as 32-bit integers would be wrong.
        auto id = static_cast<VisualID>(reinterpret_cast<const long*>(prop.bytes.data())[0]);
        XVisualInfo templ{};
        templ.visualid = id;
        int n = 0;
        XVisualInfo* info = XGetVisualInfo(d, VisualIDMask, &templ, &n);
        if (info != nullptr && n > 0) {
            visual_ = info[0].visual;
            depth_ = info[0].depth;
        }
        if (info != nullptr) {
            XFree(info);
        }
    }
    XSetWindowAttributes attrs{};
    unsigned long mask = CWEventMask | CWBorderPixel;
    attrs.event_mask = ButtonPressMask | ButtonReleaseMask | ExposureMask | StructureNotifyMask;
    // A window whose depth differs from its parent's needs its own border pixel and colormap; the
    // inherited defaults would make XCreateWindow fail with BadMatch.
    attrs.border_pixel = 0;
    if (depth_ == 32) {
        colormap_ = XCreateColormap(d, x_.root(), visual_, AllocNone);
        attrs.colormap = colormap_;
        attrs.background_pixel = 0;
        mask |= CWColormap | CWBackPixel;
    } else {
        attrs.background_pixmap = ParentRelative;
        mask |= CWBackPixmap;
    }
    window_ = XCreateWindow(d, x_.root(), 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_),
                            0, depth_, InputOutput, visual_, mask, &attrs);
    // The version and the flags of _XEMBED_INFO. The mapped flag asks the tray to map the window
    // once it is embedded, which is why there is no XMapWindow here.
    long info[2] = {0, kXEmbedMapped};
    Atom xembed_info = x_.atom("_XEMBED_INFO");
    XChangeProperty(d, window_, xembed_info, xembed_info, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(info), 2);
    XStoreName(d, window_, "Velora Media Control");

    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = manager_;
    ev.xclient.message_type = x_.atom("_NET_SYSTEM_TRAY_OPCODE");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = CurrentTime;
    ev.xclient.data.l[1] = kSystemTrayRequestDock;
    ev.xclient.data.l[2] = static_cast<long>(window_);
    XSendEvent(d, manager_, False, NoEventMask, &ev);
    // The round trip brings back errors from the requests above, such as those for a tray that has
    // just exited. Success is provisional; a later ReparentNotify settles whether the window is
    // embedded.
    docked_ = x_.sync_and_take_error() == 0;
}

const sni::TrayPixmap* XEmbedTray::best_icon(int size) const {
    const sni::TrayPixmap* best = nullptr;
    // With widths 16, 32 and 48, a slot of 22 takes 32: it replaces the too small 16, and 48 is no
    // closer. A slot of 64 ends with 48. The result is null when there are no icons.
    for (const auto& icon : icons_) {
        // The smallest icon at least as large as the slot, else the largest.
        if (best == nullptr || (icon.width >= size && (best->width < size || icon.width < best->width)) ||
            (best->width < size && icon.width > best->width)) {
            best = &icon;
        }
    }
    return best;
}

void XEmbedTray::paint() {
    if (window_ == None || width_ <= 0 || height_ <= 0) {
        return;
    }
    Display* d = x_.display();
    int size = std::min(width_, height_);
    const sni::TrayPixmap* icon = best_icon(size);
    if (icon == nullptr || icon->width <= 0 || icon->height <= 0) {
        return;
    }
    // Zeroed memory leaves the margins around a centred icon transparent at depth 32. It has to
    // come from the malloc family, because XDestroyImage releases it with free.
    auto* data = static_cast<char*>(
        std::calloc(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 4));
    if (data == nullptr) {
        return;
    }
    XImage* image = XCreateImage(d, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, data,
                                 static_cast<unsigned>(width_), static_cast<unsigned>(height_), 32, 0);
    if (image == nullptr) {
        // Without an XImage nothing has taken over the buffer, so it is freed here.
        std::free(data);
        return;
    }
    // Without an alpha channel only the opaque half of the icon is drawn, over the tray's own background.
    Pixmap mask = None;
    std::vector<unsigned char> bits;
    // Bitmap rows are padded to whole bytes: a width of 22 gives (22 + 7) / 8 = 3 bytes.
    int mask_stride = (width_ + 7) / 8;
    if (depth_ != 32) {
        bits.assign(static_cast<std::size_t>(mask_stride) * static_cast<std::size_t>(height_), 0);
    }
    int off_x = (width_ - size) / 2;
    int off_y = (height_ - size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Nearest neighbour sampling: for a 32 pixel icon in a 22 pixel slot, x = 21 reads
            // column 21 * 32 / 22 = 30, so the index stays below the icon's width.
            int sx = x * icon->width / size;
            int sy = y * icon->height / size;
            std::uint32_t p =
                icon->argb[static_cast<std::size_t>(sy) * static_cast<std::size_t>(icon->width) +
                           static_cast<std::size_t>(sx)];
            std::uint32_t a = p >> 24;
            // The icons hold straight alpha, while compositing expects premultiplied colour: red
            // 255 at alpha 128 becomes 128.
            std::uint32_t r = (p >> 16 & 0xFF) * a / 255;
            std::uint32_t g = (p >> 8 & 0xFF) * a / 255;
            std::uint32_t b = (p & 0xFF) * a / 255;
            int px = x + off_x;
            int py = y + off_y;
            XPutPixel(image, px, py, depth_ == 32 ? (a << 24 | r << 16 | g << 8 | b) : (p & 0xFFFFFF));
            if (depth_ != 32 && a >= 128) {
                // XCreateBitmapFromData takes the lowest bit as the leftmost pixel, so px = 10
                // sets bit 2 of byte 1 in its row.
                bits[static_cast<std::size_t>(py) * static_cast<std::size_t>(mask_stride) +
                     static_cast<std::size_t>(px / 8)] |= static_cast<unsigned char>(1U << (px % 8));
            }
        }
    }
    GC gc = XCreateGC(d, window_, 0, nullptr);
    if (depth_ != 32) {
        mask = XCreateBitmapFromData(d, window_, reinterpret_cast<const char*>(bits.data()),
                                     static_cast<unsigned>(width_), static_cast<unsigned>(height_));
        // The clear restores the tray's background first, since the clipped XPutImage below leaves
        // the masked-out pixels untouched.
        XClearWindow(d, window_);
        XSetClipMask(d, gc, mask);
    }
    XPutImage(d, window_, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width_),
              static_cast<unsigned>(height_));
    XFreeGC(d, gc);
    if (mask != None) {
        XFreePixmap(d, mask);
    }
    // Frees the pixel buffer along with the image.
    XDestroyImage(image);
    XFlush(d);
}

bool XEmbedTray::handle_event(const XEvent& event) {
    // This and the tray's DestroyNotify concern windows other than the icon's, so they are handled
    // before the window test below.
    if (event.type == ClientMessage && event.xclient.window == x_.root() &&
        event.xclient.message_type == x_.atom("MANAGER") &&
        static_cast<Atom>(event.xclient.data.l[1]) == selection_) {
        // A tray manager started (or restarted): dock into it.
        try_dock();
        return true;
    }
    if (event.type == DestroyNotify && manager_ != None && event.xdestroywindow.window == manager_) {
        manager_ = None;
        docked_ = false;
        return true;
    }
    if (window_ == None || event.xany.window != window_) {
        return false;
    }
    switch (event.type) {
        case Expose:
            // Exposures come in batches with a falling count; paint redraws the whole window, so
            // the last one is enough.
            if (event.xexpose.count == 0) {
                paint();
            }
            break;
        case ConfigureNotify:
            if (event.xconfigure.width != width_ || event.xconfigure.height != height_) {
                width_ = event.xconfigure.width;
                height_ = event.xconfigure.height;
                paint();
            }
            break;
        case ReparentNotify:
            // A parent other than the root means a tray has embedded the window; being put back
            // under the root means it was let go.
            docked_ = event.xreparent.parent != x_.root();
            break;
        case ButtonRelease: {
            if (!handlers_.click) {
                break;
            }
            int rx = event.xbutton.x_root;
            int ry = event.xbutton.y_root;
            if (event.xbutton.button == Button1) {
                std::uint64_t now = handlers_.now_ms ? handlers_.now_ms() : 0;
                bool second = have_last_release_ && now - last_release_ms_ <= handlers_.double_click_ms;
                // The double click is reported before the release that completes it.
                if (second) {
                    handlers_.click(sni::TrayClick::LeftDoubleClick, rx, ry);
                }
                handlers_.click(sni::TrayClick::LeftUp, rx, ry);
                // A completed pair is forgotten, so a third quick release starts a new one: at
                // 1000, 1300 and 1500 ms with a limit of 400, just the second counts as a double
                // click.
                have_last_release_ = !second;
                last_release_ms_ = now;
            } else if (event.xbutton.button == Button3) {
                handlers_.click(sni::TrayClick::ContextMenu, rx, ry);
            }
            break;
        }
        default:
            break;
    }
    return true;
}

}  // namespace velora::platform::x11
