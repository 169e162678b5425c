/*
 * Turns raw X server state into small answers for the rest of the program: where the pointer is,
 * which events belong to XInput 2, the cursor handles, and integer settings from the XSETTINGS
 * manager. The settings functions share one path: find the manager's window, fetch its settings
 * property, then walk the binary records in it until the wanted name turns up. Nothing is cached
 * between calls, so each settings or pointer query talks to the server again.
 */
#include "platform/x11/x11_pointer.h"

#include <X11/Xcursor/Xcursor.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XInput2.h>

#include <cstring>
#include <string_view>

namespace velora::platform::x11 {

// The server answers False when the pointer is on another screen. The state then keeps its zeros
// with valid false, so a caller must check valid before it takes 0,0 for a position.
PointerState query_pointer(XConnection& x) {
    ::Window root_return = 0;
    ::Window child = 0;
    int root_x = 0;
    int root_y = 0;
    int win_x = 0;
    int win_y = 0;
    unsigned int mask = 0;
    PointerState s;
    if (XQueryPointer(x.display(), x.root(), &root_return, &child, &root_x, &root_y, &win_x, &win_y, &mask) ==
        True) {
        s.x = root_x;
        s.y = root_y;
        s.left = (mask & Button1Mask) != 0;
        s.right = (mask & Button3Mask) != 0;
        s.valid = true;
    }
    return s;
}

int select_raw_pointer_events(XConnection& x) {
    Display* d = x.display();
    int opcode = -1;
    int first_event = 0;
    int first_error = 0;
    if (XQueryExtension(d, "XInputExtension", &opcode, &first_event, &first_error) == False) {
        return -1;
    }
    // The version is passed in as the one wanted and comes back as the one the server supports, so
    // major can be tested only after the call.
    int major = 2;
    int minor = 0;
    if (XIQueryVersion(d, &major, &minor) != Success || major < 2) {
        return -1;
    }
    // One bit per event type, in an array long enough to hold the bit for XI_LASTEVENT. Bits left
    // at zero are events not asked for.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawMotion);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    if (XISelectEvents(d, x.root(), &mask, 1) != Success) {
        return -1;
    }
    return opcode;
}

// Event numbers of different extensions overlap, so evtype means something only once the opcode
// matches. These cookie fields are filled in without XGetEventData. An opcode of -1, the failure
// result of select_raw_pointer_events, matches nothing.
bool is_raw_pointer_event(const XEvent& event, int xi_opcode) {
    if (xi_opcode < 0 || event.type != GenericEvent || event.xcookie.extension != xi_opcode) {
        return false;
    }
    const int type = event.xcookie.evtype;
    return type == XI_RawMotion || type == XI_RawButtonPress || type == XI_RawButtonRelease;
}

// The order of the choices must follow the values of CursorShape, because get() uses the enum
// value as the index. Each shape tries two theme names and then the core cursor font, which needs
// no theme. The connection is held by reference and must outlive this object, whose destructor
// frees the cursors through it.
Cursors::Cursors(XConnection& x) : x_(x) {
    struct Choice {
        const char* theme_names[2];
        unsigned font_shape;
    };
    constexpr Choice choices[3] = {
        {{"default", "left_ptr"}, XC_left_ptr},
        {{"pointer", "hand2"}, XC_hand2},
        {{"move", "fleur"}, XC_fleur},
    };
    for (std::size_t i = 0; i < cursors_.size(); ++i) {
        Cursor c = None;
        for (const char* name : choices[i].theme_names) {
            c = XcursorLibraryLoadCursor(x_.display(), name);
            if (c != None) {
                break;
            }
        }
        if (c == None) {
            c = XCreateFontCursor(x_.display(), choices[i].font_shape);
        }
        cursors_[i] = c;
    }
}

Cursors::~Cursors() {
    for (Cursor c : cursors_) {
        if (c != None) {
            XFreeCursor(x_.display(), c);
        }
    }
}

namespace {

// Reads one integer setting from the _XSETTINGS_SETTINGS blob of the settings manager.
bool xsettings_int(const std::string& blob, std::string_view wanted, int& value) {
    // The header takes 12 bytes: the byte order at 0, a serial at 4 and the number of settings at
    // 8.
    if (blob.size() < 12) {
        return false;
    }
    // The blob is in the manager's byte order, which need not be ours. Putting numbers together
    // byte by byte handles both orders and has no alignment needs.
    bool big_endian = blob[0] != 0;
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        const auto* p = reinterpret_cast<const unsigned char*>(blob.data() + at);
        return big_endian
                   ? (std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3])
                   : (std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
                      p[0]);
    };
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        const auto* p = reinterpret_cast<const unsigned char*>(blob.data() + at);
        return big_endian ? (std::uint32_t{p[0]} << 8 | p[1]) : (std::uint32_t{p[1]} << 8 | p[0]);
    };
    std::uint32_t count = u32(8);
    std::size_t at = 12;
    for (std::uint32_t i = 0; i < count && at + 4 <= blob.size(); ++i) {
        auto type = static_cast<unsigned char>(blob[at]);
        std::uint32_t name_len = u16(at + 2);
        std::size_t name_at = at + 4;
        // Names are padded to a multiple of four. If Net/DoubleClickTime is the first setting, its
        // 19 bytes take 20: the name starts at 16, the serial at 36 and the value at 40.
        std::size_t padded = (name_len + 3) & ~3U;
        if (name_at + padded + 4 > blob.size()) {
            return false;
        }
        std::string_view name(blob.data() + name_at, name_len);
        at = name_at + padded + 4;  // skip the serial
        if (type == 0) {            // integer
            if (at + 4 > blob.size()) {
                return false;
            }
            if (name == wanted) {
                value = static_cast<int>(u32(at));
                return true;
            }
            at += 4;
        } else if (type == 1) {  // string
            if (at + 4 > blob.size()) {
                return false;
            }
            std::uint32_t len = u32(at);
            at += 4 + ((len + 3) & ~3U);
        } else if (type == 2) {  // colour
            // Four 16-bit channels. If this steps past the end, the loop condition stops the walk.
            at += 8;
        } else {
            // The length of an unknown type is unknown too, so the next record cannot be found.
            return false;
        }
    }
    return false;
}

}  // namespace

namespace {

// One integer of the settings manager's _XSETTINGS_SETTINGS blob; none without a manager, without
// the setting or with a blob that does not parse.
std::optional<int> xsettings_value(XConnection& x, std::string_view name) {
    // Each screen has its own manager selection, for example _XSETTINGS_S0 for screen 0.
    std::string selection = "_XSETTINGS_S" + std::to_string(x.screen());
    ::Window owner = XGetSelectionOwner(x.display(), x.atom(selection));
    if (owner == None) {
        return std::nullopt;
    }
    Atom settings = x.atom("_XSETTINGS_SETTINGS");
    XConnection::Property prop;
    if (!x.get_property(owner, settings, settings, prop) || prop.format != 8) {
        return std::nullopt;
    }
    int value = 0;
    if (!xsettings_int(prop.bytes, name, value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

unsigned double_click_time_ms(XConnection& x) {
    constexpr unsigned kDefault = 400;
    // A zero or negative setting counts as not set.
    const std::optional<int> value = xsettings_value(x, "Net/DoubleClickTime");
    return value && *value > 0 ? static_cast<unsigned>(*value) : kDefault;
}

// Passes the number on as the manager gives it, with no range check or default.
std::optional<int> drag_threshold_px(XConnection& x) {
    return xsettings_value(x, "Net/DndDragThreshold");
}

}  // namespace velora::platform::x11
