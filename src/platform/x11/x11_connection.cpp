#include "platform/x11/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>

#include <atomic>
#include <cstring>

namespace velora::platform::x11 {
namespace {

// Xlib's default handler ends the process on any protocol error; a window that vanished under us
// (a stale handle from the window survey, a tray host that went away) must not.
std::atomic<int> g_last_error{0};

int record_error(Display* /*display*/, XErrorEvent* event) noexcept {
    g_last_error.store(event->error_code);
    return 0;
}

}  // namespace

std::unique_ptr<XConnection> XConnection::open(const char* display_name, RootEvents root_events) {
    XInitThreads();
    UniqueDisplay display(XOpenDisplay(display_name));
    if (!display) {
        return nullptr;
    }
    XSetErrorHandler(record_error);
    return std::unique_ptr<XConnection>(new XConnection(std::move(display), root_events));
}

XConnection::XConnection(UniqueDisplay display, RootEvents root_events) : display_(std::move(display)) {
    Display* d = display_.get();
    screen_ = DefaultScreen(d);
    root_ = RootWindow(d, screen_);
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    has_shm_ = XShmQueryVersion(d, &major, &minor, &pixmaps) == True;
    int error_base = 0;
    has_randr_ = XRRQueryExtension(d, &randr_event_base_, &error_base) == True;
    if (root_events == RootEvents::Watch) {
        if (has_randr_) {
            XRRSelectInput(d, root_,
                           RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
        }
        // Work-area and DPI changes arrive as root property changes.
        XSelectInput(d, root_, PropertyChangeMask | StructureNotifyMask);
    }
    find_argb_visual();
}

XConnection::~XConnection() {
    if (argb_colormap_ != 0) {
        XFreeColormap(display_.get(), argb_colormap_);
    }
}

void XConnection::find_argb_visual() {
    XVisualInfo templ{};
    templ.screen = screen_;
    templ.depth = 32;
    templ.c_class = TrueColor;
    int count = 0;
    XVisualInfo* infos =
        XGetVisualInfo(display_.get(), VisualScreenMask | VisualDepthMask | VisualClassMask, &templ, &count);
    for (int i = 0; i < count; ++i) {
        XRenderPictFormat* format = XRenderFindVisualFormat(display_.get(), infos[i].visual);
        if (format != nullptr && format->type == PictTypeDirect && format->direct.alphaMask != 0) {
            argb_visual_ = infos[i].visual;
            break;
        }
    }
    if (infos != nullptr) {
        XFree(infos);
    }
    if (argb_visual_ != nullptr) {
        argb_colormap_ = XCreateColormap(display_.get(), root_, argb_visual_, AllocNone);
    }
}

Atom XConnection::atom(std::string_view name) {
    auto key = std::string(name);
    auto it = atoms_.find(key);
    if (it != atoms_.end()) {
        return it->second;
    }
    Atom a = XInternAtom(display_.get(), key.c_str(), False);
    atoms_.emplace(std::move(key), a);
    return a;
}

bool XConnection::get_property(::Window w, Atom property, Atom type, Property& out, long max_longs) {
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display_.get(), w, property, 0, max_longs, False, type, &actual_type,
                                    &actual_format, &count, &after, &data);
    if (status != Success || actual_type == None) {
        if (data != nullptr) {
            XFree(data);
        }
        return false;
    }
    out.type = actual_type;
    out.format = actual_format;
    out.count = count;
    std::size_t unit = actual_format == 32 ? sizeof(long) : static_cast<std::size_t>(actual_format / 8);
    out.bytes.assign(reinterpret_cast<const char*>(data), count * unit);
    XFree(data);
    return true;
}

int XConnection::sync_and_take_error() {
    XSync(display_.get(), False);
    return g_last_error.exchange(0);
}

}  // namespace velora::platform::x11
