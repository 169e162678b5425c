#include "platform/x11/x11_connection.h"

#include <X11/Xatom.h>
#include <X11/Xlibint.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>

#include <cstring>

namespace velora::platform::x11 {
namespace {

// Xlib's default handler ends the process on any protocol error; a window that vanished under us
// (a stale handle from the window survey, a tray host that went away) must not. Errors on our own
// connections never reach this handler (each connection takes its own, below); it only keeps an
// error on any other display from ending the process.
int ignore_error(Display* /*display*/, XErrorEvent* /*event*/) noexcept {
    return 0;
}

}  // namespace

struct ConnectionErrors {
    static int record(Display* display, xError* error, XExtCodes* codes, int* result) noexcept {
        XEDataObject object;
        object.display = display;
        XExtData* data = XFindOnExtensionList(XEHeadOfExtensionList(object), codes->extension);
        if (data == nullptr || data->private_data == nullptr) {
            return 0;  // not handled here: the process-wide handler ignores it
        }
        reinterpret_cast<XConnection*>(data->private_data)->last_error_.store(error->errorCode);
        *result = 0;
        return 1;
    }
};

// Xlib offers a per-display hook that sees every protocol error before the process-wide handler:
// the error procedure of an extension registered on that display. The connection registers one
// and keeps a pointer to itself in the display's extension data, so each error lands in the
// connection that received it, whichever thread read it.
void XConnection::take_errors_here() {
    Display* d = display_.get();
    XExtCodes* codes = XAddExtension(d);
    if (codes == nullptr) {
        return;
    }
    auto* data = static_cast<XExtData*>(Xcalloc(1, sizeof(XExtData)));
    if (data == nullptr) {
        return;
    }
    data->number = codes->extension;
    data->private_data = reinterpret_cast<XPointer>(this);
    // The connection owns itself: Xlib frees the record at close, not the connection.
    data->free_private = [](XExtData*) { return 0; };
    XEDataObject object;
    object.display = d;
    XAddToExtensionList(XEHeadOfExtensionList(object), data);
    XESetError(d, codes->extension, &ConnectionErrors::record);
}

std::unique_ptr<XConnection> XConnection::open(const char* display_name, RootEvents root_events) {
    XInitThreads();
    UniqueDisplay display(XOpenDisplay(display_name));
    if (!display) {
        return nullptr;
    }
    XSetErrorHandler(ignore_error);
    return std::unique_ptr<XConnection>(new XConnection(std::move(display), root_events));
}

XConnection::XConnection(UniqueDisplay display, RootEvents root_events) : display_(std::move(display)) {
    take_errors_here();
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
    if (auto it = atoms_.find(name); it != atoms_.end()) {
        return it->second;
    }
    std::string key(name);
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
    out.bytes_after = after;
    std::size_t unit = actual_format == 32 ? sizeof(long) : static_cast<std::size_t>(actual_format / 8);
    out.bytes.assign(reinterpret_cast<const char*>(data), count * unit);
    XFree(data);
    return true;
}

int XConnection::sync_and_take_error() {
    XSync(display_.get(), False);
    return last_error_.exchange(0);
}

}  // namespace velora::platform::x11
