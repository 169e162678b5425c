/*
 * Reads the monitors of the X screen into MonitorFacts records. query_monitors takes the DPI and
 * the current desktop's work areas once, applies both to each monitor with a real size, and
 * finishes by making sure one is marked primary. Root window properties come in through one helper
 * that turns a missing or unsuitable property into an empty list, so every reader has a fallback.
 * Nothing is kept between calls: each query goes to the server again, and the caller decides when
 * that is worth the round trips.
 */
#include "platform/x11/x11_displays.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "platform/x11/work_areas.h"

namespace velora::platform::x11 {
namespace {

// Xlib hands format-32 items over as C longs, eight bytes each on 64-bit Linux, so the bytes are
// read as long and not as a 32-bit type. An empty result also stands for a failed read, so callers
// must check the size before indexing.
std::vector<long> cardinals(XConnection& x, const char* property, Atom type) {
    XConnection::Property prop;
    std::vector<long> out;
    if (x.get_property(x.root(), x.atom(property), type, prop) && prop.format == 32) {
        const long* v = reinterpret_cast<const long*>(prop.bytes.data());
        out.assign(v, v + prop.count);
    }
    return out;
}

// Rectangles given as x, y, width, height quadruples; empty ones are left out.
std::vector<Box> boxes(std::span<const long> v) {
    std::vector<Box> out;
    // An incomplete quadruple at the end is ignored.
    for (std::size_t i = 0; i + 4 <= v.size(); i += 4) {
        if (v[i + 2] > 0 && v[i + 3] > 0) {
            // Turns sizes into edges: 0, 27, 1920, 1053 becomes left 0, top 27, right 1920, bottom
            // 1080.
            out.push_back({v[i], v[i + 1], v[i] + v[i + 2], v[i + 1] + v[i + 3]});
        }
    }
    return out;
}

// Either source may be missing; both are handed to monitor_work_area for each monitor.
struct WorkAreas {
    std::vector<Box> per_monitor;
    std::optional<Box> whole;
};

// The current desktop's areas: _NET_WORKAREA holds one x, y, w, h per desktop over the whole root;
// _GTK_WORKAREAS_D<desktop> one per monitor, where _NET_SUPPORTED says the manager keeps them.
WorkAreas read_work_areas(XConnection& x) {
    WorkAreas out;
    unsigned long desktop = 0;
    if (auto current = cardinals(x, "_NET_CURRENT_DESKTOP", XA_CARDINAL); !current.empty()) {
        // Xlib sign-extends 32-bit items into a 64-bit long, so only the low 32 bits are kept.
        desktop = static_cast<unsigned long>(current[0]) & 0xFFFFFFFFUL;
    }
    auto all = cardinals(x, "_NET_WORKAREA", XA_CARDINAL);
    if (all.size() >= 4) {
        // With two desktops there are eight values: desktop 1 starts at 4, while desktop 2 would
        // need twelve, so the first desktop's area is used instead.
        std::size_t at = (desktop + 1) * 4 <= all.size() ? desktop * 4 : 0;
        auto found = boxes(std::span<const long>(all).subspan(at, 4));
        if (!found.empty()) {
            out.whole = found.front();
        }
    }
    auto supported = cardinals(x, "_NET_SUPPORTED", XA_ATOM);
    // The list holds atoms read as longs, hence the cast. The supported name has no suffix, but
    // the property read below does, such as _GTK_WORKAREAS_D1 for desktop 1.
    if (std::find(supported.begin(), supported.end(), static_cast<long>(x.atom("_GTK_WORKAREAS"))) !=
        supported.end()) {
        std::string name = "_GTK_WORKAREAS_D" + std::to_string(desktop);
        out.per_monitor = boxes(cardinals(x, name.c_str(), XA_CARDINAL));
    }
    return out;
}

}  // namespace

std::uint32_t read_xft_dpi(XConnection& x) {
    XConnection::Property prop;
    if (!x.get_property(x.root(), XA_RESOURCE_MANAGER, XA_STRING, prop) || prop.format != 8) {
        return 0;
    }
    std::string_view db(prop.bytes);
    constexpr std::string_view key = "Xft.dpi:";
    std::size_t pos = 0;
    while (pos < db.size()) {
        std::size_t end = db.find('\n', pos);
        std::string_view line = db.substr(pos, end == std::string_view::npos ? db.size() - pos : end - pos);
        // The key must open the line, colon included; the first such line decides, even if its
        // value turns out unusable.
        if (line.substr(0, key.size()) == key) {
            line.remove_prefix(key.size());
            // std::from_chars does not skip leading blanks itself.
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
                line.remove_prefix(1);
            }
            double dpi = 0;
            auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), dpi);
            if (ec == std::errc() && dpi > 0 && dpi < 10000) {
                // Rounds to the nearest whole number: 143.6 gives 144.
                return static_cast<std::uint32_t>(dpi + 0.5);
            }
            return 0;
        }
        if (end == std::string_view::npos) {
            break;
        }
        pos = end + 1;
    }
    return 0;
}

namespace {

void mark_primary(std::vector<MonitorFacts>& monitors) {
    // X leaves the primary output unset unless someone chose one (Xvfb, many plain sessions), but
    // the dock that shows window-less entries under the screen filter needs one: take the monitor
    // at the origin, else the first listed, as desktops without a primary do.
    if (monitors.empty() ||
        std::any_of(monitors.begin(), monitors.end(), [](const MonitorFacts& m) { return m.primary; })) {
        return;
    }
    // With monitors at 1920,0 and 0,0 the second is taken, whatever the order of the list.
    auto origin = std::find_if(monitors.begin(), monitors.end(),
                               [](const MonitorFacts& m) { return m.left == 0 && m.top == 0; });
    (origin != monitors.end() ? *origin : monitors.front()).primary = true;
}

}  // namespace

std::vector<MonitorFacts> query_monitors(XConnection& x) {
    std::vector<MonitorFacts> out;
    Display* d = x.display();
    std::uint32_t dpi = read_xft_dpi(x);
    if (dpi == 0) {
        dpi = 96;
    }
    const WorkAreas work = read_work_areas(x);

    // Skips monitors without an area, so the list can stay empty even when RandR answered. Right
    // and bottom are exclusive: x 1920 with width 1280 ends at 3200.
    auto add = [&](std::string name, long l, long t, long w, long h, bool primary) {
        if (w <= 0 || h <= 0) {
            return;
        }
        MonitorFacts m;
        m.name = std::move(name);
        m.left = static_cast<std::int32_t>(l);
        m.top = static_cast<std::int32_t>(t);
        m.right = static_cast<std::int32_t>(l + w);
        m.bottom = static_cast<std::int32_t>(t + h);
        const Box area = monitor_work_area({m.left, m.top, m.right, m.bottom}, work.per_monitor, work.whole);
        m.work_left = static_cast<std::int32_t>(area.left);
        m.work_top = static_cast<std::int32_t>(area.top);
        m.work_right = static_cast<std::int32_t>(area.right);
        m.work_bottom = static_cast<std::int32_t>(area.bottom);
        m.dpi = dpi;
        m.primary = primary;
        out.push_back(std::move(m));
    };

    if (x.has_randr()) {
        int count = 0;
        // True asks for active monitors only.
        XRRMonitorInfo* monitors = XRRGetMonitors(d, x.root(), True, &count);
        for (int i = 0; i < count; ++i) {
            char* name = monitors[i].name != None ? XGetAtomName(d, monitors[i].name) : nullptr;
            std::string text = name != nullptr ? std::string(name) : "screen-" + std::to_string(i);
            // The name was copied into text above, so Xlib's string can be released here.
            if (name != nullptr) {
                XFree(name);
            }
            add(std::move(text), monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height,
                monitors[i].primary != 0);
        }
        if (monitors != nullptr) {
            XRRFreeMonitors(monitors);
        }
    }
    // Also reached when RandR is present but gave no usable monitor, so callers get at least one
    // display as long as the screen has a size.
    if (out.empty()) {
        // No RandR monitors (an X server without the extension): the whole screen is one display.
        add("screen-" + std::to_string(x.screen()), 0, 0, DisplayWidth(d, x.screen()),
            DisplayHeight(d, x.screen()), true);
    }
    mark_primary(out);
    return out;
}

}  // namespace velora::platform::x11
