#include "platform/x11/ewmh_window_source.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_set>

#include "platform/posix/process_path.h"
#include "text/utf.h"

namespace velora::platform::x11 {
namespace {

// How long an activation waits for the window manager to make the window active.
constexpr std::chrono::milliseconds kActivationAnswer{300};

::Window xw(WindowHandle w) {
    return static_cast<::Window>(w);
}

// Latin-1 (WM_NAME as STRING) to UTF-8.
std::string latin1_to_utf8(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        append_utf8(out, c);
    }
    return out;
}

std::string exec_program_name(std::string_view exec) {
    // The first word of Exec=, unquoted; its file name.
    std::string word;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == '\\' && quoted && i + 1 < exec.size()) {
            word.push_back(exec[++i]);
            continue;
        }
        if ((c == ' ' || c == '\t') && !quoted) {
            if (!word.empty()) {
                break;
            }
            continue;
        }
        word.push_back(c);
    }
    if (word == "env") {
        return {};  // "env VAR=x program": too indirect to trust
    }
    auto slash = word.find_last_of('/');
    return slash == std::string::npos ? word : word.substr(slash + 1);
}

}  // namespace

std::unordered_map<std::string, std::string> load_desktop_entry_names() {
    std::unordered_map<std::string, std::string> names;
    std::vector<std::filesystem::path> roots;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home != nullptr && *home != '\0') {
        roots.emplace_back(home);
    } else if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
        roots.emplace_back(std::filesystem::path(h) / ".local/share");
    }
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* d = std::getenv("XDG_DATA_DIRS"); d != nullptr && *d != '\0') {
        dirs = d;
    }
    std::stringstream split(dirs);
    for (std::string part; std::getline(split, part, ':');) {
        if (!part.empty()) {
            roots.emplace_back(part);
        }
    }
    for (const auto& root : roots) {
        std::error_code ec;
        auto folder = root / "applications";
        if (!std::filesystem::is_directory(folder, ec)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.path().extension() != ".desktop") {
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            std::string name;
            std::string program;
            bool in_main_group = false;
            bool hidden = false;
            while (std::getline(in, line)) {
                if (line.starts_with("[")) {
                    in_main_group = line == "[Desktop Entry]";
                    continue;
                }
                if (!in_main_group) {
                    continue;
                }
                if (line.starts_with("Name=") && name.empty()) {
                    name = line.substr(5);
                } else if (line.starts_with("Exec=") && program.empty()) {
                    program = exec_program_name(std::string_view(line).substr(5));
                } else if (line.starts_with("TryExec=")) {
                    program = exec_program_name(std::string_view(line).substr(8));
                } else if (line == "NoDisplay=true" || line == "Hidden=true") {
                    hidden = true;
                }
            }
            // Earlier folders win ($XDG_DATA_HOME over the system's), as desktop entries do.
            if (!name.empty() && !program.empty() && !hidden) {
                names.emplace(program, name);
            }
        }
    }
    return names;
}

std::unique_ptr<EwmhWindowSource> EwmhWindowSource::open() {
    auto x = XConnection::open(RootEvents::Ignore);
    if (!x) {
        return nullptr;
    }
    return std::unique_ptr<EwmhWindowSource>(new EwmhWindowSource(std::move(x)));
}

namespace {

// What the source hears of a listed window, and of the root (whose children are the top-level
// windows, or the window manager's frames around them).
constexpr long kWindowEvents = PropertyChangeMask | StructureNotifyMask;
constexpr long kRootEvents = PropertyChangeMask | SubstructureNotifyMask;
// The most changes kept between two surveys; a desktop changing faster than this is fetched anew.
constexpr std::size_t kMaxNotedChanges = 4096;

}  // namespace

EwmhWindowSource::EwmhWindowSource(std::unique_ptr<XConnection> x) : x_(std::move(x)) {
    Display* d = x_->display();
    XSetWindowAttributes attrs{};
    attrs.event_mask = PropertyChangeMask;
    attrs.override_redirect = True;
    time_window_ = XCreateWindow(d, x_->root(), -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent,
                                 CWEventMask | CWOverrideRedirect, &attrs);
    // Before anything is fetched: what changes after a fetch is then told by an event.
    XSelectInput(d, x_->root(), kRootEvents);
    XFlush(d);
    const Atom utf8 = x_->atom("UTF8_STRING");
    const Atom wm_state = x_->atom("WM_STATE");
    root_asks_ = {{x_->atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW},
                  {x_->atom("_NET_CLIENT_LIST"), XA_WINDOW},
                  {x_->atom("_NET_ACTIVE_WINDOW"), XA_WINDOW},
                  {x_->atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL}};
    filter_asks_ = {{x_->atom("_NET_WM_STATE"), XA_ATOM},
                    {x_->atom("_NET_WM_NAME"), utf8, kTextPropertyUnits},
                    {XA_WM_NAME, AnyPropertyType, kTextPropertyUnits},
                    {x_->atom("_NET_WM_WINDOW_TYPE"), XA_ATOM},
                    {x_->atom("_NET_WM_DESKTOP"), XA_CARDINAL},
                    {x_->atom("_NET_WM_PID"), XA_CARDINAL}};
    collected_asks_ = {{x_->atom("_GTK_APPLICATION_ID"), utf8, kTextPropertyUnits},
                       {x_->atom("_KDE_NET_WM_DESKTOP_FILE"), utf8, kTextPropertyUnits},
                       {XA_WM_CLASS, XA_STRING, kTextPropertyUnits},
                       {wm_state, wm_state},
                       {x_->atom("_NET_FRAME_EXTENTS"), XA_CARDINAL}};
}

EwmhWindowSource::~EwmhWindowSource() {
    if (time_window_ != 0) {
        XDestroyWindow(x_->display(), time_window_);
    }
}

namespace {

// A text property as the survey keeps it: capped (the read already was, this cuts at a character),
// invalid sequences replaced, and capped again, as a replacement takes three bytes.
std::string utf8_text_of(std::string_view bytes) {
    return capped_peer_text(sanitize_utf8(utf8_prefix_within(bytes)));
}
std::string latin1_text_of(std::string_view bytes) {
    return capped_peer_text(latin1_to_utf8(bytes.substr(0, std::min(bytes.size(), kPeerTextMaxBytes))));
}

// The items of a format-32 property; empty for any other answer.
std::vector<long> cardinals_of(const std::optional<XConnection::Property>& p) {
    std::vector<long> out;
    if (p && p->format == 32) {
        const long* v = reinterpret_cast<const long*>(p->bytes.data());
        out.assign(v, v + p->count);
    }
    return out;
}

}  // namespace

std::vector<long> EwmhWindowSource::cardinals(::Window w, const char* property, unsigned long type) {
    LiveWindowFacts facts(*x_, w);
    return cardinals_of(facts.property(x_->atom(property), type));
}

template <typename Answer>
auto EwmhWindowSource::with_facts(::Window w, Answer answer) {
    // The survey's own thread reads the picture its survey took; everyone else asks the server.
    if (auto it = surveys_.find(std::this_thread::get_id());
        it != surveys_.end() && it->second.facts->knows(w)) {
        PicturedWindowFacts facts(*it->second.facts, *x_, w);
        return answer(facts);
    }
    LiveWindowFacts facts(*x_, w);
    return answer(facts);
}

bool EwmhWindowSource::has_state(WindowFacts& f, const char* state) {
    Atom wanted = x_->atom(state);
    for (long a : cardinals_of(f.property(x_->atom("_NET_WM_STATE"), XA_ATOM))) {
        if (static_cast<Atom>(a) == wanted) {
            return true;
        }
    }
    return false;
}

std::vector<WindowHandle> EwmhWindowSource::list_in(WindowFacts& root) {
    std::vector<long> list = cardinals_of(root.property(x_->atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW));
    if (list.empty()) {
        list = cardinals_of(root.property(x_->atom("_NET_CLIENT_LIST"), XA_WINDOW));
    }
    std::vector<WindowHandle> out;
    if (!list.empty()) {
        // The stacking list runs bottom to top.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            out.push_back(static_cast<WindowHandle>(static_cast<unsigned long>(*it)));
        }
        return out;
    }
    // No window manager: the root's children, topmost last in the tree.
    if (auto children = root.children()) {
        for (auto it = children->rbegin(); it != children->rend(); ++it) {
            out.push_back(*it);
        }
    }
    return out;
}

bool EwmhWindowSource::visible_in(WindowFacts& f) {
    auto attrs = f.attributes();
    if (!attrs || attrs->window_class == InputOnly) {
        return false;
    }
    // A minimised window is unmapped on X11 but still a window the user switches to.
    return attrs->map_state == IsViewable || has_state(f, "_NET_WM_STATE_HIDDEN");
}

std::string EwmhWindowSource::title_in(WindowFacts& f) {
    const Atom utf8 = x_->atom("UTF8_STRING");
    if (auto p = f.property(x_->atom("_NET_WM_NAME"), utf8); p && p->format == 8 && !p->bytes.empty()) {
        return utf8_text_of(p->bytes);
    }
    if (auto p = f.property(XA_WM_NAME, AnyPropertyType); p && p->format == 8) {
        if (p->type == utf8) {
            return utf8_text_of(p->bytes);
        }
        return latin1_text_of(p->bytes);
    }
    return {};
}

bool EwmhWindowSource::tool_in(WindowFacts& f) {
    if (has_state(f, "_NET_WM_STATE_SKIP_TASKBAR")) {
        return true;
    }
    auto types = cardinals_of(f.property(x_->atom("_NET_WM_WINDOW_TYPE"), XA_ATOM));
    if (types.empty()) {
        return false;
    }
    auto first = static_cast<Atom>(types[0]);
    return first != x_->atom("_NET_WM_WINDOW_TYPE_NORMAL") && first != x_->atom("_NET_WM_WINDOW_TYPE_DIALOG");
}

bool EwmhWindowSource::cloaked_in(WindowFacts& f, WindowFacts& root) {
    // A window on another virtual desktop is hidden although it exists, as cloaking is on Windows.
    auto desktop = cardinals_of(f.property(x_->atom("_NET_WM_DESKTOP"), XA_CARDINAL));
    auto current = cardinals_of(root.property(x_->atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL));
    if (desktop.empty() || current.empty()) {
        return false;
    }
    auto d = static_cast<unsigned long>(desktop[0]) & 0xFFFFFFFFUL;
    return d != 0xFFFFFFFFUL && d != static_cast<unsigned long>(current[0]);
}

std::uint32_t EwmhWindowSource::pid_in(WindowFacts& f) {
    if (auto v = cardinals_of(f.property(x_->atom("_NET_WM_PID"), XA_CARDINAL)); !v.empty()) {
        return static_cast<std::uint32_t>(v[0]);
    }
    // Windows made without the property (a video output's window, plain Xlib programs) still
    // belong to a client the server knows the process of. That answer comes from the id alone, so
    // it counts only for a window that exists.
    if (!f.attributes()) {
        return 0;
    }
    return f.client_pid().value_or(0);
}

std::optional<ScreenRect> EwmhWindowSource::rect_in(WindowFacts& f) {
    auto attrs = f.attributes();
    if (!attrs) {
        return std::nullopt;
    }
    auto origin = f.root_position();
    if (!origin) {
        return std::nullopt;
    }
    // The frame the window manager draws around the client counts, as GetWindowRect's does.
    long left = 0, right = 0, top = 0, bottom = 0;
    auto extents = cardinals_of(f.property(x_->atom("_NET_FRAME_EXTENTS"), XA_CARDINAL));
    if (extents.size() >= 4) {
        left = extents[0];
        right = extents[1];
        top = extents[2];
        bottom = extents[3];
    }
    return ScreenRect{static_cast<std::int32_t>(origin->x - left), static_cast<std::int32_t>(origin->y - top),
                      static_cast<std::int32_t>(origin->x + attrs->width + right),
                      static_cast<std::int32_t>(origin->y + attrs->height + bottom)};
}

std::string EwmhWindowSource::app_id_in(WindowFacts& f) {
    Atom utf8 = x_->atom("UTF8_STRING");
    for (const char* property : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (auto p = f.property(x_->atom(property), utf8); p && p->format == 8 && !p->bytes.empty()) {
            return utf8_text_of(p->bytes);
        }
    }
    if (auto p = f.property(XA_WM_CLASS, XA_STRING); p && p->format == 8) {
        // "instance\0class\0": the class names the application.
        std::string_view both(p->bytes);
        auto nul = both.find('\0');
        if (nul != std::string_view::npos) {
            std::string_view cls = both.substr(nul + 1);
            if (auto end = cls.find('\0'); end != std::string_view::npos) {
                cls = cls.substr(0, end);
            }
            if (!cls.empty()) {
                return latin1_text_of(cls);
            }
        }
    }
    return {};
}

bool EwmhWindowSource::minimized_in(WindowFacts& f) {
    if (has_state(f, "_NET_WM_STATE_HIDDEN")) {
        return true;
    }
    Atom wm_state = x_->atom("WM_STATE");
    if (auto p = f.property(wm_state, wm_state); p && p->format == 32 && p->count >= 1) {
        return reinterpret_cast<const long*>(p->bytes.data())[0] == IconicState;
    }
    return false;
}

void EwmhWindowSource::watch_before_asking(FactBatch& batch, ::Window w) {
    if (!kept_->watched(w)) {
        batch.watch(w, static_cast<std::uint32_t>(kWindowEvents));
    }
}

bool EwmhWindowSource::ask_properties(FactBatch& batch, ::Window w, const std::vector<PropertyAsk>& asks) {
    bool asked = false;
    for (const PropertyAsk& a : asks) {
        if (kept_->known_property(w, a.name, a.type) == nullptr) {
            if (!asked && w != x_->root()) {
                watch_before_asking(batch, w);
            }
            batch.property(w, a.name, a.type, a.units);
            asked = true;
        }
    }
    return asked;
}

bool EwmhWindowSource::ask_root_facts(FactBatch& batch) {
    const ::Window root = x_->root();
    bool asked = ask_properties(batch, root, root_asks_);
    // Without a window manager the top-level windows are the root's children.
    if (kept_->known_children(root) == nullptr) {
        batch.children(root);
        asked = true;
    }
    return asked;
}

bool EwmhWindowSource::ask_filter_facts(FactBatch& batch, ::Window w) {
    bool asked = false;
    if (kept_->known_attributes(w) == nullptr) {
        watch_before_asking(batch, w);
        batch.attributes(w);
        asked = true;
    }
    asked = ask_properties(batch, w, filter_asks_) || asked;
    if (kept_->known_client_pid(w) == nullptr) {
        batch.client_pid(w);
        asked = true;
    }
    return asked;
}

bool EwmhWindowSource::ask_collected_facts(FactBatch& batch, ::Window w) {
    bool asked = ask_properties(batch, w, collected_asks_);
    if (kept_->known_position(w) == nullptr) {
        watch_before_asking(batch, w);
        batch.root_position(w, x_->root());
        asked = true;
    }
    return asked;
}

void EwmhWindowSource::note_event(const XEvent& e) {
    switch (e.type) {
        case PropertyNotify:
            if (changed_properties_.size() < kMaxNotedChanges) {
                changed_properties_.emplace_back(e.xproperty.window, e.xproperty.atom);
            } else {
                forget_all_ = true;
            }
            break;
        case DestroyNotify:
            if (destroyed_.size() < kMaxNotedChanges) {
                destroyed_.push_back(e.xdestroywindow.window);
            } else {
                forget_all_ = true;
            }
            geometry_changed_ = true;
            break;
        case CreateNotify:
        case MapNotify:
        case UnmapNotify:
        case ConfigureNotify:
        case ReparentNotify:
        case CirculateNotify:
        case GravityNotify:
            geometry_changed_ = true;
            break;
        default:
            break;
    }
}

void EwmhWindowSource::take_events() {
    // Reads what has arrived without waiting: at rest one read that finds nothing.
    Display* d = x_->display();
    while (XPending(d) > 0) {
        XEvent e{};
        XNextEvent(d, &e);
        note_event(e);
    }
}

WindowPicture& EwmhWindowSource::kept_for_writing() {
    // An open survey of another thread keeps the facts it began with.
    if (!kept_ || kept_.use_count() > 1) {
        kept_ = kept_ ? std::make_shared<WindowPicture>(*kept_) : std::make_shared<WindowPicture>();
    }
    return *kept_;
}

void EwmhWindowSource::forget_what_changed() {
    const auto now = std::chrono::steady_clock::now();
    if (!kept_ || forget_all_ || now - kept_since_ >= kFullRefresh) {
        kept_ = std::make_shared<WindowPicture>();
        kept_since_ = now;
    } else if (!changed_properties_.empty() || !destroyed_.empty() || geometry_changed_) {
        WindowPicture& kept = kept_for_writing();
        for (const auto& [w, name] : changed_properties_) {
            kept.forget_property(w, name);
        }
        for (::Window w : destroyed_) {
            kept.forget_window(w);
        }
        if (geometry_changed_) {
            kept.forget_geometry();
        }
    }
    changed_properties_.clear();
    destroyed_.clear();
    geometry_changed_ = false;
    forget_all_ = false;
}

void EwmhWindowSource::begin_survey() {
    std::lock_guard lock(mutex_);
    const auto self = std::this_thread::get_id();
    surveys_.erase(self);  // the facts below are brought up to date
    take_events();
    forget_what_changed();
    xcb_connection_t* c = XGetXCBConnection(x_->display());
    const ::Window root = x_->root();
    // What the kept facts lack of the root and of the windows the previous survey listed and
    // accepted goes in one batch: on a desktop that did not change there is none. The server
    // answers a batch in order, so these facts are as fresh as the list they come with.
    {
        FactBatch batch(c);
        ask_root_facts(batch);
        for (::Window w : previous_list_) {
            ask_filter_facts(batch, w);
        }
        for (::Window w : previous_accepted_) {
            ask_collected_facts(batch, w);
        }
        if (!batch.empty()) {
            batch.collect_into(kept_for_writing());
        }
    }
    Survey survey;
    {
        PicturedWindowFacts root_facts(*kept_, *x_, root);
        for (WindowHandle w : list_in(root_facts)) {
            survey.list.push_back(xw(w));
        }
    }
    // Windows new to the list in one more batch. A window the survey takes in for the first time
    // has its collected facts asked live this once.
    {
        FactBatch batch(c);
        for (::Window w : survey.list) {
            ask_filter_facts(batch, w);
        }
        if (!batch.empty()) {
            batch.collect_into(kept_for_writing());
        }
    }
    if (survey.list != previous_list_) {
        // Windows no longer listed are forgotten (they are watched again if they come back).
        std::unordered_set<::Window> keep(survey.list.begin(), survey.list.end());
        keep.insert(root);
        if (kept_->size() > keep.size()) {
            kept_for_writing().retain(keep);
        }
        previous_list_ = survey.list;
    }
    survey.facts = kept_;
    surveys_.insert_or_assign(self, std::move(survey));
}

void EwmhWindowSource::end_survey() {
    std::lock_guard lock(mutex_);
    if (auto it = surveys_.find(std::this_thread::get_id()); it != surveys_.end()) {
        // The windows the survey took in (it asked their rectangles): the next survey fetches their
        // collected facts with its first batch.
        previous_accepted_ = std::move(it->second.collected);
        surveys_.erase(it);
    }
}

std::vector<WindowHandle> EwmhWindowSource::top_level_windows() {
    std::lock_guard lock(mutex_);
    if (auto it = surveys_.find(std::this_thread::get_id()); it != surveys_.end()) {
        return {it->second.list.begin(), it->second.list.end()};
    }
    LiveWindowFacts root(*x_, x_->root());
    return list_in(root);
}

std::optional<WindowHandle> EwmhWindowSource::foreground_window() {
    std::lock_guard lock(mutex_);
    auto v = with_facts(x_->root(), [this](WindowFacts& root) {
        return cardinals_of(root.property(x_->atom("_NET_ACTIVE_WINDOW"), XA_WINDOW));
    });
    if (v.empty() || v[0] == 0) {
        return std::nullopt;
    }
    return static_cast<WindowHandle>(static_cast<unsigned long>(v[0]));
}

bool EwmhWindowSource::is_window(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [](WindowFacts& f) { return f.attributes().has_value(); });
}

bool EwmhWindowSource::is_visible(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [this](WindowFacts& f) { return visible_in(f); });
}

bool EwmhWindowSource::has_title(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [this](WindowFacts& f) { return !title_in(f).empty(); });
}

std::string EwmhWindowSource::title(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [this](WindowFacts& f) { return title_in(f); });
}

bool EwmhWindowSource::is_tool_window(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [this](WindowFacts& f) { return tool_in(f); });
}

bool EwmhWindowSource::is_cloaked(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [this](WindowFacts& f) {
        return with_facts(x_->root(), [this, &f](WindowFacts& root) { return cloaked_in(f, root); });
    });
}

std::uint32_t EwmhWindowSource::process_id(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [this](WindowFacts& f) { return pid_in(f); });
}

std::uint32_t EwmhWindowSource::current_process_id() {
    return static_cast<std::uint32_t>(getpid());
}

std::optional<std::string> EwmhWindowSource::process_image_path(std::uint32_t pid) {
    return posix::process_executable_path(pid);
}

std::optional<ScreenRect> EwmhWindowSource::rect(WindowHandle w) {
    std::lock_guard lock(mutex_);
    if (auto it = surveys_.find(std::this_thread::get_id());
        it != surveys_.end() && it->second.facts->knows(xw(w))) {
        it->second.collected.push_back(xw(w));
    }
    return with_facts(xw(w), [this](WindowFacts& f) { return rect_in(f); });
}

std::string EwmhWindowSource::app_id(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [this](WindowFacts& f) { return app_id_in(f); });
}

bool EwmhWindowSource::is_minimized(WindowHandle w) {
    std::lock_guard lock(mutex_);
    return with_facts(xw(w), [this](WindowFacts& f) { return minimized_in(f); });
}

unsigned long EwmhWindowSource::server_time() {
    // A property change on our own window comes back with the server's current time.
    Display* d = x_->display();
    Atom a = x_->atom("_VELORA_TIMESTAMP");
    unsigned char zero = 0;
    XChangeProperty(d, time_window_, a, XA_STRING, 8, PropModeReplace, &zero, 0);
    XSync(d, False);
    XEvent e{};
    for (int i = 0; i < 100; ++i) {
        if (XCheckTypedWindowEvent(d, time_window_, PropertyNotify, &e) != 0) {
            return e.xproperty.time;
        }
        XSync(d, False);
    }
    return CurrentTime;
}

void EwmhWindowSource::send_active_window(::Window w, long source) {
    Display* d = x_->display();
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = x_->atom("_NET_ACTIVE_WINDOW");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = source;
    ev.xclient.data.l[1] = static_cast<long>(server_time());
    ev.xclient.data.l[2] = 0;
    XSendEvent(d, x_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
}

void EwmhWindowSource::bring_to_front(WindowHandle w) {
    if (is_minimized(w)) {
        restore(w);
    }
    if (foreground_window() == w) {
        bring_to_top(w);
        return;
    }
    set_foreground(w);
    bring_to_top(w);
    // Refused, or no window manager to answer: force it.
    if (foreground_window() != w) {
        switch_to(w);
    }
}

void EwmhWindowSource::restore(WindowHandle w) {
    std::lock_guard lock(mutex_);
    Display* d = x_->display();
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = xw(w);
    ev.xclient.message_type = x_->atom("_NET_WM_STATE");
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 0;  // remove
    ev.xclient.data.l[1] = static_cast<long>(x_->atom("_NET_WM_STATE_HIDDEN"));
    ev.xclient.data.l[3] = 2;
    XSendEvent(d, x_->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XMapWindow(d, xw(w));
    x_->sync_and_take_error();
}

void EwmhWindowSource::bring_to_top(WindowHandle w) {
    std::lock_guard lock(mutex_);
    XRaiseWindow(x_->display(), xw(w));
    x_->sync_and_take_error();
}

bool EwmhWindowSource::window_manager_running() {
    // The manager's check window names itself in the same property; a stale id from a manager that
    // went away does not.
    auto check = cardinals(x_->root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (check.empty() || check[0] == 0) {
        return false;
    }
    auto self = cardinals(static_cast<::Window>(check[0]), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    x_->sync_and_take_error();
    return !self.empty() && self[0] == check[0];
}

bool EwmhWindowSource::wait_until_active(::Window w) {
    Display* d = x_->display();
    const auto deadline = std::chrono::steady_clock::now() + kActivationAnswer;
    while (true) {
        // Events first, then the property: a change after the read stays queued and ends the poll.
        take_events();
        auto active = cardinals(x_->root(), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (!active.empty() && static_cast<::Window>(active[0]) == w) {
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        if (XPending(d) == 0) {
            pollfd fd{ConnectionNumber(d), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left.count()));
        }
    }
}

bool EwmhWindowSource::set_foreground(WindowHandle w) {
    std::lock_guard lock(mutex_);
    // The root's property changes (its active window among them) are watched all along, so the
    // answer below is an event on this connection.
    const bool managed = window_manager_running();
    // Source 2: the request comes from a pager-like tool acting for the user, which window managers
    // honour without focus-stealing prevention.
    send_active_window(xw(w), 2);
    bool sent = x_->sync_and_take_error() == 0;
    if (!managed) {
        return sent;
    }
    // The manager answers in its own time. The caller looks at the active window right after this
    // and forces the focus when the request seems refused; asked too early, it would force the focus
    // behind the manager's back on every activation (onto a window that may still be covered or
    // minimised). So wait, briefly, for the answer.
    return sent && wait_until_active(xw(w));
}

void EwmhWindowSource::switch_to(WindowHandle w) {
    std::lock_guard lock(mutex_);
    send_active_window(xw(w), 2);
    XSetInputFocus(x_->display(), xw(w), RevertToParent, CurrentTime);
    x_->sync_and_take_error();
}

std::optional<std::string> EwmhWindowSource::shell_display_name(std::string_view path) {
    std::lock_guard lock(mutex_);
    if (!desktop_names_loaded_) {
        desktop_names_ = load_desktop_entry_names();
        desktop_names_loaded_ = true;
    }
    auto slash = path.find_last_of('/');
    std::string file(slash == std::string_view::npos ? path : path.substr(slash + 1));
    auto it = desktop_names_.find(file);
    if (it == desktop_names_.end()) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace velora::platform::x11
