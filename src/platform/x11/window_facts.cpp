#include "platform/x11/window_facts.h"

#include <X11/Xlib-xcb.h>
#include <xcb/res.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace velora::platform::x11 {
namespace {

// Takes ownership of an XCB reply or error, which XCB allocates with malloc.
template <typename T>
struct Freed {
    T* p = nullptr;
    ~Freed() { std::free(p); }
};

// A GetProperty reply in XConnection::get_property's shape. Xlib hands format-32 items out as
// longs, sign-extended from 32 bits; so does this, so that both sources decode alike.
std::optional<XConnection::Property> property_of(const xcb_get_property_reply_t* r) {
    if (r == nullptr || r->type == XCB_NONE) {
        return std::nullopt;
    }
    XConnection::Property p;
    p.type = r->type;
    p.format = r->format;
    p.count = r->value_len;
    p.bytes_after = r->bytes_after;
    const auto* data = static_cast<const char*>(xcb_get_property_value(r));
    if (r->format == 32) {
        p.bytes.resize(static_cast<std::size_t>(r->value_len) * sizeof(long));
        for (std::uint32_t i = 0; i < r->value_len; ++i) {
            std::int32_t item = 0;
            std::memcpy(&item, data + 4 * static_cast<std::size_t>(i), sizeof item);
            const long wide = item;
            std::memcpy(p.bytes.data() + i * sizeof(long), &wide, sizeof wide);
        }
    } else {
        const std::size_t unit = r->format == 16 ? 2 : 1;
        p.bytes.assign(data, static_cast<std::size_t>(r->value_len) * unit);
    }
    return p;
}

// The process id in a client-ids reply: the value given under the process-id mask, one 32-bit item.
std::optional<std::uint32_t> pid_of(const xcb_res_query_client_ids_reply_t* r) {
    if (r == nullptr) {
        return std::nullopt;
    }
    for (auto it = xcb_res_query_client_ids_ids_iterator(r); it.rem > 0; xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0 &&
            xcb_res_client_id_value_value_length(it.data) == 1) {
            return *xcb_res_client_id_value_value(it.data);
        }
    }
    return std::nullopt;
}

bool server_has_client_ids(xcb_connection_t* c) {
    // XCB keeps the answer per connection: the server is asked once.
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_res_id);
    return ext != nullptr && ext->present != 0;
}

}  // namespace

// One request in a batch of its own: the same decoding as a survey's, and the same error handling.
WindowPicture::Window LiveWindowFacts::ask(void (*request)(FactBatch&, ::Window, const Ask&),
                                           const Ask& what) {
    WindowPicture one;
    FactBatch batch(XGetXCBConnection(x_.display()));
    request(batch, w_, what);
    batch.collect_into(one);
    return std::move(one.window(w_));
}

std::optional<XConnection::Property> LiveWindowFacts::property(Atom name, Atom type) {
    auto facts =
        ask([](FactBatch& b, ::Window w, const Ask& a) { b.property(w, a.name, a.type); }, {name, type, 0});
    return facts.properties.empty() ? std::nullopt : std::move(facts.properties.front().value);
}

std::optional<WindowAttributes> LiveWindowFacts::attributes() {
    return ask([](FactBatch& b, ::Window w, const Ask&) { b.attributes(w); }, {}).attributes;
}

std::optional<RootPosition> LiveWindowFacts::root_position() {
    return ask([](FactBatch& b, ::Window w, const Ask& a) { b.root_position(w, a.root); }, {0, 0, x_.root()})
        .position;
}

std::optional<std::vector<::Window>> LiveWindowFacts::children() {
    return ask([](FactBatch& b, ::Window w, const Ask&) { b.children(w); }, {}).children;
}

std::optional<std::uint32_t> LiveWindowFacts::client_pid() {
    return ask([](FactBatch& b, ::Window w, const Ask&) { b.client_pid(w); }, {}).client_pid;
}

const std::optional<XConnection::Property>* WindowPicture::known_property(::Window w, Atom name,
                                                                          Atom type) const {
    auto it = windows_.find(w);
    if (it == windows_.end()) {
        return nullptr;
    }
    for (const auto& entry : it->second.properties) {
        if (entry.name == name && entry.type == type) {
            return &entry.value;
        }
    }
    return nullptr;
}

const std::optional<WindowAttributes>* WindowPicture::known_attributes(::Window w) const {
    auto it = windows_.find(w);
    return it != windows_.end() && it->second.has_attributes ? &it->second.attributes : nullptr;
}

const std::optional<RootPosition>* WindowPicture::known_position(::Window w) const {
    auto it = windows_.find(w);
    return it != windows_.end() && it->second.has_position ? &it->second.position : nullptr;
}

const std::optional<std::vector<::Window>>* WindowPicture::known_children(::Window w) const {
    auto it = windows_.find(w);
    return it != windows_.end() && it->second.has_children ? &it->second.children : nullptr;
}

const std::optional<std::uint32_t>* WindowPicture::known_client_pid(::Window w) const {
    auto it = windows_.find(w);
    return it != windows_.end() && it->second.has_client_pid ? &it->second.client_pid : nullptr;
}

void WindowPicture::forget_property(::Window w, Atom name) {
    auto it = windows_.find(w);
    if (it == windows_.end()) {
        return;
    }
    std::erase_if(it->second.properties, [name](const Window::Entry& e) { return e.name == name; });
}

void WindowPicture::forget_window(::Window w) {
    windows_.erase(w);
}

void WindowPicture::forget_geometry() {
    for (auto& [id, window] : windows_) {
        window.has_attributes = false;
        window.attributes.reset();
        window.has_position = false;
        window.position.reset();
        window.has_children = false;
        window.children.reset();
    }
}

void WindowPicture::retain(const std::unordered_set<::Window>& keep) {
    std::erase_if(windows_, [&keep](const auto& entry) { return !keep.contains(entry.first); });
}

FactBatch::~FactBatch() {
    for (const Pending& p : pending_) {
        if (p.kind == Pending::Kind::NoClientPid) {
            continue;
        }
        xcb_discard_reply(c_, p.first);
        if (p.kind == Pending::Kind::Attributes) {
            xcb_discard_reply(c_, p.second);
        }
    }
}

void FactBatch::property(::Window w, Atom name, Atom type, long max_longs) {
    const auto cookie =
        xcb_get_property(c_, 0, static_cast<xcb_window_t>(w), static_cast<xcb_atom_t>(name),
                         static_cast<xcb_atom_t>(type), 0, static_cast<std::uint32_t>(max_longs));
    pending_.push_back(Pending{Pending::Kind::Property, w, name, type, cookie.sequence, 0});
}

void FactBatch::attributes(::Window w) {
    const auto attrs = xcb_get_window_attributes(c_, static_cast<xcb_window_t>(w));
    const auto geometry = xcb_get_geometry(c_, static_cast<xcb_drawable_t>(w));
    pending_.push_back(Pending{Pending::Kind::Attributes, w, 0, 0, attrs.sequence, geometry.sequence});
}

void FactBatch::root_position(::Window w, ::Window root) {
    const auto cookie =
        xcb_translate_coordinates(c_, static_cast<xcb_window_t>(w), static_cast<xcb_window_t>(root), 0, 0);
    pending_.push_back(Pending{Pending::Kind::Position, w, 0, 0, cookie.sequence, 0});
}

void FactBatch::children(::Window w) {
    const auto cookie = xcb_query_tree(c_, static_cast<xcb_window_t>(w));
    pending_.push_back(Pending{Pending::Kind::Children, w, 0, 0, cookie.sequence, 0});
}

void FactBatch::client_pid(::Window w) {
    if (!server_has_client_ids(c_)) {
        pending_.push_back(Pending{Pending::Kind::NoClientPid, w, 0, 0, 0, 0});
        return;
    }
    const xcb_res_client_id_spec_t spec{static_cast<std::uint32_t>(w),
                                        XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    const auto cookie = xcb_res_query_client_ids(c_, 1, &spec);
    pending_.push_back(Pending{Pending::Kind::ClientPid, w, 0, 0, cookie.sequence, 0});
}

void FactBatch::watch(::Window w, std::uint32_t event_mask) {
    if (!watching_.insert(w).second) {
        return;
    }
    const auto cookie = xcb_change_window_attributes_checked(c_, static_cast<xcb_window_t>(w),
                                                             XCB_CW_EVENT_MASK, &event_mask);
    pending_.push_back(Pending{Pending::Kind::Watch, w, 0, 0, cookie.sequence, 0});
}

void FactBatch::collect_into(WindowPicture& picture) {
    // Every reply is asked with an error slot: a failed request answers there, never in the event
    // queue, so Xlib's error handler (and whatever it records) does not see it.
    for (const Pending& p : pending_) {
        WindowPicture::Window& window = picture.window(p.window);
        Freed<xcb_generic_error_t> error;
        switch (p.kind) {
            case Pending::Kind::Property: {
                Freed<xcb_get_property_reply_t> reply{
                    xcb_get_property_reply(c_, xcb_get_property_cookie_t{p.first}, &error.p)};
                auto same =
                    std::find_if(window.properties.begin(), window.properties.end(),
                                 [&p](const auto& e) { return e.name == p.name && e.type == p.type; });
                if (same != window.properties.end()) {
                    same->value = property_of(reply.p);
                } else {
                    window.properties.push_back({p.name, p.type, property_of(reply.p)});
                }
                break;
            }
            case Pending::Kind::Watch:
                // Its outcome is known once a later request of the batch has answered; a batch
                // puts the window's fact requests after it, so this check waits for nothing.
                break;
            case Pending::Kind::Attributes: {
                Freed<xcb_get_window_attributes_reply_t> attrs{xcb_get_window_attributes_reply(
                    c_, xcb_get_window_attributes_cookie_t{p.first}, &error.p)};
                Freed<xcb_generic_error_t> geometry_error;
                Freed<xcb_get_geometry_reply_t> geometry{
                    xcb_get_geometry_reply(c_, xcb_get_geometry_cookie_t{p.second}, &geometry_error.p)};
                window.has_attributes = true;
                window.attributes.reset();
                if (attrs.p != nullptr && geometry.p != nullptr) {
                    window.attributes = WindowAttributes{attrs.p->_class, attrs.p->map_state,
                                                         geometry.p->width, geometry.p->height};
                }
                break;
            }
            case Pending::Kind::Position: {
                Freed<xcb_translate_coordinates_reply_t> reply{xcb_translate_coordinates_reply(
                    c_, xcb_translate_coordinates_cookie_t{p.first}, &error.p)};
                window.has_position = true;
                window.position.reset();
                if (reply.p != nullptr) {
                    window.position = RootPosition{reply.p->dst_x, reply.p->dst_y};
                }
                break;
            }
            case Pending::Kind::Children: {
                Freed<xcb_query_tree_reply_t> reply{
                    xcb_query_tree_reply(c_, xcb_query_tree_cookie_t{p.first}, &error.p)};
                window.has_children = true;
                window.children.reset();
                if (reply.p != nullptr) {
                    const xcb_window_t* ids = xcb_query_tree_children(reply.p);
                    window.children.emplace(ids, ids + xcb_query_tree_children_length(reply.p));
                }
                break;
            }
            case Pending::Kind::ClientPid: {
                Freed<xcb_res_query_client_ids_reply_t> reply{
                    xcb_res_query_client_ids_reply(c_, xcb_res_query_client_ids_cookie_t{p.first}, &error.p)};
                window.has_client_pid = true;
                window.client_pid = pid_of(reply.p);
                break;
            }
            case Pending::Kind::NoClientPid:
                window.has_client_pid = true;
                window.client_pid.reset();
                break;
        }
    }
    for (const Pending& p : pending_) {
        if (p.kind == Pending::Kind::Watch) {
            Freed<xcb_generic_error_t> error{xcb_request_check(c_, xcb_void_cookie_t{p.first})};
            picture.window(p.window).watched = error.p == nullptr;
        }
    }
    pending_.clear();
    watching_.clear();
}

std::optional<XConnection::Property> PicturedWindowFacts::property(Atom name, Atom type) {
    if (const auto* known = picture_.known_property(w_, name, type)) {
        return *known;
    }
    return live_.property(name, type);
}

std::optional<WindowAttributes> PicturedWindowFacts::attributes() {
    if (const auto* known = picture_.known_attributes(w_)) {
        return *known;
    }
    return live_.attributes();
}

std::optional<RootPosition> PicturedWindowFacts::root_position() {
    if (const auto* known = picture_.known_position(w_)) {
        return *known;
    }
    return live_.root_position();
}

std::optional<std::vector<::Window>> PicturedWindowFacts::children() {
    if (const auto* known = picture_.known_children(w_)) {
        return *known;
    }
    return live_.children();
}

std::optional<std::uint32_t> PicturedWindowFacts::client_pid() {
    if (const auto* known = picture_.known_client_pid(w_)) {
        return *known;
    }
    return live_.client_pid();
}

}  // namespace velora::platform::x11
