// clang-format off
#include "platform/posix/process_path.h"
#include "platform/x11/x11_window_icons.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/icon_bits.h"
#include "platform/xdg/icon_image.h"
#include "platform/xdg/icon_theme.h"
#include "text/case.h"
#include "platform/x11/x11_connection.h"

#include <X11/Xatom.h>
// clang-format on

namespace velora::platform::x11 {

namespace {

// Enough for any desktop; a client list beyond it is not walked further on the UI thread.
constexpr std::size_t kMaxWindows = 256;
// A larger side makes pick_net_wm_icon stop reading. The cap also keeps the conversions to int in
// range.
constexpr std::uint32_t kMaxWindowIconSide = 1024;

// Format-32 property items arrive as longs; only their low 32 bits carry the value.
std::vector<std::uint32_t> items_of(const XConnection::Property& p) {
    std::vector<std::uint32_t> out;
    // Any other format gives an empty list, which callers treat like a missing value.
    if (p.format != 32) {
        return out;
    }
    out.reserve(p.bytes.size() / sizeof(long));
    // The step is the size of a long, not 4: where long has 8 bytes, 16 bytes hold two items. A
    // trailing partial item is dropped.
    for (std::size_t at = 0; at + sizeof(long) <= p.bytes.size(); at += sizeof(long)) {
        unsigned long v = 0;
        std::memcpy(&v, p.bytes.data() + at, sizeof(long));
        out.push_back(static_cast<std::uint32_t>(v));
    }
    return out;
}

// "instance\0class\0" -> both parts.
std::vector<std::string> wm_class_parts(const std::string& bytes) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // For "term\0Term\0" the parts start at 0 and 5. Empty parts are skipped, and a last part
    // without its NUL still counts.
    while (start < bytes.size() && parts.size() < 2) {
        std::size_t nul = bytes.find('\0', start);
        std::size_t end = nul == std::string::npos ? bytes.size() : nul;
        if (end > start) {
            parts.push_back(bytes.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

// Items hold one icon after another, each as width, height and then width * height pixels. A
// malformed size ends the walk, since the next icon's start is then unknown, but the best one
// found so far is still used.
std::optional<Bitmap> pick_net_wm_icon(std::span<const std::uint32_t> items) {
    std::optional<std::span<const std::uint32_t>> best;  // width, height, pixels
    std::pair<bool, int> best_rank;
    std::size_t at = 0;
    while (at + 2 <= items.size()) {
        const std::uint32_t w = items[at];
        const std::uint32_t h = items[at + 1];
        if (w == 0 || h == 0 || w > kMaxWindowIconSide || h > kMaxWindowIconSide ||
            std::size_t{w} * h > items.size() - at - 2) {
            break;
        }
        const int side = static_cast<int>(std::max(w, h));
        // Pairs compare left to right and false sorts before true, so an icon below the small
        // limit wins only when there is no larger one. If the limit were 32 and the wanted size
        // 64, sides 16, 48 and 256 would rank (true, 48), (false, 16) and (false, 192), and 48
        // would win. On a tie the earlier icon stays.
        const std::pair<bool, int> rank{side < xdg::kSmallIconSize, std::abs(side - xdg::kWantedIconSize)};
        if (!best || rank < best_rank) {
            // Only a view into items, header included; the pixels are read once, after the winner
            // is known.
            best = items.subspan(at, std::size_t{w} * h + 2);
            best_rank = rank;
        }
        // A 16 by 16 icon takes 2 + 256 = 258 items.
        at += 2 + std::size_t{w} * h;
    }
    if (!best) {
        return std::nullopt;
    }
    Bitmap out;
    out.width = static_cast<int>((*best)[0]);
    out.height = static_cast<int>((*best)[1]);
    // Straight alpha without a mask: the usual premultiplication.
    out.pixels = premultiply_icon_bits(best->subspan(2), std::nullopt);
    return xdg::fit_icon_size(std::move(out));
}

X11WindowIcons::X11WindowIcons(std::unique_ptr<XConnection> x) : x_(std::move(x)) {}
X11WindowIcons::~X11WindowIcons() = default;

// Asks matches about each listed window in turn and returns the first usable icon. A window that
// matches but has no usable icon does not end the search, so another window of the same program
// can still answer.
template <typename Matches>
std::optional<Bitmap> X11WindowIcons::first_window_icon(Matches matches) {
    if (!x_) {
        return std::nullopt;
    }
    XConnection::Property list;
    if (!x_->get_property(x_->root(), x_->atom("_NET_CLIENT_LIST"), XA_WINDOW, list, kMaxWindows)) {
        return std::nullopt;
    }
    std::optional<Bitmap> out;
    for (std::uint32_t id : items_of(list)) {
        ::Window w = id;
        if (!matches(w)) {
            continue;
        }
        XConnection::Property icon;
        if (x_->get_property(w, x_->atom("_NET_WM_ICON"), XA_CARDINAL, icon)) {
            std::vector<std::uint32_t> items = items_of(icon);
            out = pick_net_wm_icon(items);
            if (out) {
                break;
            }
        }
    }
    // Windows may close while they are read; their errors are dropped here.
    x_->sync_and_take_error();
    return out;
}

// Compares the executable path of each window's process with the given path, exactly and with
// case. Windows without a process id are passed over.
std::optional<Bitmap> X11WindowIcons::icon_for_executable(std::string_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    return first_window_icon([&](::Window w) {
        XConnection::Property pid;
        if (!x_->get_property(w, x_->atom("_NET_WM_PID"), XA_CARDINAL, pid, 1)) {
            return false;
        }
        std::vector<std::uint32_t> items = items_of(pid);
        // Sandboxes report pid 2 for every window; those say nothing about the executable.
        if (items.empty() || items[0] <= 2) {
            return false;
        }
        return posix::process_executable_path(items[0]) == path;
    });
}

// Looks at the GTK application id first and then at both WM_CLASS parts, ignoring ASCII case. With
// WM_CLASS "term\0Term\0", the id "TERM" matches at the first part. The whole text must match, not
// just a piece of it.
std::optional<Bitmap> X11WindowIcons::icon_for_app_id(std::string_view app_id) {
    if (app_id.empty()) {
        return std::nullopt;
    }
    return first_window_icon([&](::Window w) {
        XConnection::Property p;
        if (x_->get_property(w, x_->atom("_GTK_APPLICATION_ID"), x_->atom("UTF8_STRING"), p, 64) &&
            p.format == 8 && ascii_iequals(p.bytes, app_id)) {
            return true;
        }
        if (x_->get_property(w, XA_WM_CLASS, XA_STRING, p, 64) && p.format == 8) {
            for (const auto& part : wm_class_parts(p.bytes)) {
                if (ascii_iequals(part, app_id)) {
                    return true;
                }
            }
        }
        return false;
    });
}

}  // namespace velora::platform::x11
