#include "platform/x11/x11_displays.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

namespace velora::platform::x11 {
namespace {

struct Box {
    long left, top, right, bottom;
};

// The work area of the current desktop from _NET_WORKAREA (x, y, w, h per desktop over the whole root).
bool read_work_area(XConnection& x, Box& out) {
    XConnection::Property prop;
    if (!x.get_property(x.root(), x.atom("_NET_WORKAREA"), XA_CARDINAL, prop) || prop.format != 32 ||
        prop.count < 4) {
        return false;
    }
    const long* v = reinterpret_cast<const long*>(prop.bytes.data());
    unsigned long desktop = 0;
    XConnection::Property current;
    if (x.get_property(x.root(), x.atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL, current) &&
        current.format == 32 && current.count >= 1) {
        desktop = static_cast<unsigned long>(reinterpret_cast<const long*>(current.bytes.data())[0]);
    }
    if ((desktop + 1) * 4 > prop.count) {
        desktop = 0;
    }
    const long* area = v + desktop * 4;
    out = {area[0], area[1], area[0] + area[2], area[1] + area[3]};
    return area[2] > 0 && area[3] > 0;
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
        if (line.substr(0, key.size()) == key) {
            line.remove_prefix(key.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
                line.remove_prefix(1);
            }
            double dpi = 0;
            auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), dpi);
            if (ec == std::errc() && dpi > 0 && dpi < 10000) {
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
    Box work{};
    bool have_work = read_work_area(x, work);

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
        m.work_left = m.left;
        m.work_top = m.top;
        m.work_right = m.right;
        m.work_bottom = m.bottom;
        if (have_work) {
            // The EWMH area spans all monitors; clip it to this one. An area that misses the monitor
            // (a panel-less secondary on some window managers) leaves the full monitor.
            long wl = std::max<long>(m.left, work.left);
            long wt = std::max<long>(m.top, work.top);
            long wr = std::min<long>(m.right, work.right);
            long wb = std::min<long>(m.bottom, work.bottom);
            if (wr > wl && wb > wt) {
                m.work_left = static_cast<std::int32_t>(wl);
                m.work_top = static_cast<std::int32_t>(wt);
                m.work_right = static_cast<std::int32_t>(wr);
                m.work_bottom = static_cast<std::int32_t>(wb);
            }
        }
        m.dpi = dpi;
        m.primary = primary;
        out.push_back(std::move(m));
    };

    if (x.has_randr()) {
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(d, x.root(), True, &count);
        for (int i = 0; i < count; ++i) {
            char* name = monitors[i].name != None ? XGetAtomName(d, monitors[i].name) : nullptr;
            std::string text = name != nullptr ? std::string(name) : "screen-" + std::to_string(i);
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
    if (out.empty()) {
        // No RandR monitors (an X server without the extension): the whole screen is one display.
        add("screen-" + std::to_string(x.screen()), 0, 0, DisplayWidth(d, x.screen()),
            DisplayHeight(d, x.screen()), true);
    }
    mark_primary(out);
    return out;
}

}  // namespace velora::platform::x11
