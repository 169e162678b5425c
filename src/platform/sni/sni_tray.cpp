/*
 * Exports a tray icon and its menu as two D-Bus objects on the session bus and keeps them
 * registered with the desktop's watcher. The sd-bus callbacks receive the tray itself as userdata,
 * so property reads, clicks and menu events turn into reads of its fields or calls of its
 * handlers, run from process(). Registration is a chain: the watcher accepts the item, then is
 * asked whether a host exists, and both answers arrive as later messages. Any method that calls
 * into the bus must first mark the cached wait facts stale with touched(), or the poll loop waits
 * on old values.
 */
#include "platform/sni/sni_tray.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstring>

namespace velora::platform::sni {
namespace {

// Registration passes only the bus name, so hosts look for the item at this conventional path;
// another path would leave them without an icon.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
// Serves as both the bus name and the interface name of the watcher, in calls, property reads and
// signal checks.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr std::uint64_t kCallTimeoutUsec = 1'000'000;  // a tray host that hangs must not hang us
// Splits the menu id space: commands must use 1 to 999, while separators get 1000 plus their
// index. event() relies on this border to drop clicks on separators.
constexpr int kSeparatorIdBase = 1000;

// Writes one complete {sv} entry, opened and closed again, despite the name. The value pointer
// follows the sd-bus rule for basic types: for 's' it is the character pointer itself, for 'b' it
// points to an int. A negative result means the message is half built and the caller must give it
// up.
int open_dict_entry(sd_bus_message* m, const char* key, char type, const void* value) {
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r < 0)
        return r;
    r = sd_bus_message_append_basic(m, 's', key);
    if (r < 0)
        return r;
    char sig[2] = {type, 0};
    r = sd_bus_message_open_container(m, 'v', sig);
    if (r < 0)
        return r;
    r = sd_bus_message_append_basic(m, type, value);
    if (r < 0)
        return r;
    r = sd_bus_message_close_container(m);
    if (r < 0)
        return r;
    return sd_bus_message_close_container(m);
}

int append_string_entry(sd_bus_message* m, const char* key, const std::string& value) {
    return open_dict_entry(m, key, 's', value.c_str());
}

int append_bool_entry(sd_bus_message* m, const char* key, bool value) {
    // sd-bus reads a D-Bus boolean through an int pointer; the address of a one-byte bool would
    // make it read past the variable.
    int v = value ? 1 : 0;
    return open_dict_entry(m, key, 'b', &v);
}

// a(iiay), network byte order ARGB32.
int append_pixmaps(sd_bus_message* m, const std::vector<TrayPixmap>& icons) {
    // An empty icon list still gives a valid empty array, which the ToolTip property depends on.
    int r = sd_bus_message_open_container(m, 'a', "(iiay)");
    if (r < 0)
        return r;
    for (const auto& icon : icons) {
        r = sd_bus_message_open_container(m, 'r', "iiay");
        if (r < 0)
            return r;
        r = sd_bus_message_append(m, "ii", icon.width, icon.height);
        if (r < 0)
            return r;
        // Shifting gives the required byte order whatever the machine's own: the pixel 0x80FF0000
        // becomes 80 FF 00 00, alpha first. Copying the words directly would reverse them on a
        // little-endian CPU. The buffer may die after each round because
        // sd_bus_message_append_array copies it into the message.
        std::vector<std::uint8_t> bytes;
        bytes.reserve(icon.argb.size() * 4);
        for (std::uint32_t p : icon.argb) {
            bytes.push_back(static_cast<std::uint8_t>(p >> 24));
            bytes.push_back(static_cast<std::uint8_t>(p >> 16));
            bytes.push_back(static_cast<std::uint8_t>(p >> 8));
            bytes.push_back(static_cast<std::uint8_t>(p));
        }
        r = sd_bus_message_append_array(m, 'y', bytes.data(), bytes.size());
        if (r < 0)
            return r;
        r = sd_bus_message_close_container(m);
        if (r < 0)
            return r;
    }
    return sd_bus_message_close_container(m);
}

}  // namespace

// The sd-bus callbacks, with access to the tray's private state.
struct SniCallbacks {
    // The cast holds because create() registers the tray's own pointer and the vtable entries use
    // offset 0, which sd-bus adds to userdata. The tray must therefore keep its address for as
    // long as its slots live.
    static SniTray& self(void* userdata) { return *static_cast<SniTray*>(userdata); }

    // One getter serves the whole item vtable and picks the value by name. A property added to
    // kItemVtable needs a branch here that appends exactly the declared signature; a name without
    // a branch ends in -ENOENT, and the host's read fails.
    static int property(sd_bus* /*bus*/, const char* /*path*/, const char* /*interface*/, const char* name,
                        sd_bus_message* reply, void* userdata, sd_bus_error* /*error*/) noexcept {
        SniTray& t = self(userdata);
        if (std::strcmp(name, "Category") == 0)
            return sd_bus_message_append(reply, "s", "ApplicationStatus");
        if (std::strcmp(name, "Id") == 0)
            return sd_bus_message_append(reply, "s", "velora-media-control");
        if (std::strcmp(name, "Title") == 0)
            return sd_bus_message_append(reply, "s", "Velora Media Control");
        if (std::strcmp(name, "Status") == 0)
            return sd_bus_message_append(reply, "s", "Active");
        if (std::strcmp(name, "IconName") == 0)
            return sd_bus_message_append(reply, "s", "");
        if (std::strcmp(name, "IconPixmap") == 0)
            return append_pixmaps(reply, t.icons_);
        if (std::strcmp(name, "Menu") == 0)
            return sd_bus_message_append(reply, "o", kMenuPath);
        // False tells the host that a left click is an activation and not a request for the menu,
        // so clicks reach activate().
        if (std::strcmp(name, "ItemIsMenu") == 0)
            return sd_bus_message_append(reply, "b", 0);
        if (std::strcmp(name, "WindowId") == 0)
            return sd_bus_message_append(reply, "i", 0);
        if (std::strcmp(name, "ToolTip") == 0) {
            // The fields must come in the order of the signature: icon name, pixmaps, title,
            // description. The tooltip text travels as the title.
            int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
            if (r < 0)
                return r;
            r = sd_bus_message_append(reply, "s", "");
            if (r < 0)
                return r;
            r = append_pixmaps(reply, {});
            if (r < 0)
                return r;
            r = sd_bus_message_append(reply, "ss", t.tooltip_.c_str(), "");
            if (r < 0)
                return r;
            return sd_bus_message_close_container(reply);
        }
        return -ENOENT;
    }

    // Pairs calls by time. With the 400 ms default, calls at 1000 and 1300 give LeftUp, then
    // LeftDoubleClick and LeftUp, since 300 is within the limit; calls at 1000 and 1500 give two
    // single LeftUp clicks. The click position sent by the host is not used.
    static int activate(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        SniTray& t = self(userdata);
        std::uint64_t now = t.handlers_.now_ms ? t.handlers_.now_ms() : 0;
        bool second = t.have_last_activate_ && now - t.last_activate_ms_ <= t.handlers_.double_click_ms;
        if (t.handlers_.click) {
            if (second) {
                // The host gives one call per click; rebuild the sequence of a real double click.
                t.handlers_.click(TrayClick::LeftDoubleClick);
                t.handlers_.click(TrayClick::LeftUp);
            } else {
                t.handlers_.click(TrayClick::LeftUp);
            }
        }
        // A completed double click clears the memory, so a quick third click starts a new sequence
        // and does not count as another double click.
        t.have_last_activate_ = !second;
        t.last_activate_ms_ = now;
        return sd_bus_reply_method_return(m, "");
    }

    static int context_menu(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        SniTray& t = self(userdata);
        if (t.handlers_.click)
            t.handlers_.click(TrayClick::ContextMenu);
        return sd_bus_reply_method_return(m, "");
    }

    // Answers SecondaryActivate and Scroll with an empty success, so the host gets a proper reply
    // although nothing happens.
    static int ignore(sd_bus_message* m, void* /*userdata*/, sd_bus_error* /*error*/) noexcept {
        return sd_bus_reply_method_return(m, "");
    }

    // Builds one child of the menu root as a variant holding (id, properties, children). A null
    // entry means a separator, which carries only its type; other entries carry a label and the
    // enabled flag. Containers must be closed in the reverse order of opening, or sd-bus refuses
    // the message.
    static int append_menu_item(sd_bus_message* m, int id, const TrayMenuEntry* entry) {
        int r = sd_bus_message_open_container(m, 'v', "(ia{sv}av)");
        if (r < 0)
            return r;
        r = sd_bus_message_open_container(m, 'r', "ia{sv}av");
        if (r < 0)
            return r;
        r = sd_bus_message_append(m, "i", id);
        if (r < 0)
            return r;
        r = sd_bus_message_open_container(m, 'a', "{sv}");
        if (r < 0)
            return r;
        if (entry == nullptr) {
            r = append_string_entry(m, "type", "separator");
        } else {
            r = append_string_entry(m, "label", entry->label);
            if (r >= 0)
                r = append_bool_entry(m, "enabled", entry->enabled);
        }
        if (r < 0)
            return r;
        r = sd_bus_message_close_container(m);
        if (r < 0)
            return r;
        // The menu is flat, but the signature demands a children array, so an empty one is
        // written.
        r = sd_bus_message_open_container(m, 'a', "v");
        if (r < 0)
            return r;
        r = sd_bus_message_close_container(m);
        if (r < 0)
            return r;
        r = sd_bus_message_close_container(m);
        if (r < 0)
            return r;
        return sd_bus_message_close_container(m);
    }

    // Answers with the whole menu, taken fresh from the handler, under a root item with id 0. The
    // revision matches the one last announced by menu_changed(), which lets a host tell a current
    // layout from an old one. After the first failure the r >= 0 checks skip the remaining steps,
    // so control still reaches the unref; a negative return makes sd-bus answer with an error.
    static int get_layout(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        SniTray& t = self(userdata);
        std::vector<TrayMenuEntry> items =
            t.handlers_.menu ? t.handlers_.menu() : std::vector<TrayMenuEntry>{};
        sd_bus_message* reply = nullptr;
        int r = sd_bus_message_new_method_return(m, &reply);
        if (r < 0)
            return r;
        r = sd_bus_message_append(reply, "u", t.menu_revision_);
        if (r >= 0)
            r = sd_bus_message_open_container(reply, 'r', "ia{sv}av");
        if (r >= 0)
            r = sd_bus_message_append(reply, "i", 0);
        if (r >= 0)
            r = sd_bus_message_open_container(reply, 'a', "{sv}");
        if (r >= 0)
            r = append_string_entry(reply, "children-display", "submenu");
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
        if (r >= 0)
            r = sd_bus_message_open_container(reply, 'a', "v");
        for (std::size_t i = 0; r >= 0 && i < items.size(); ++i) {
            // An entry with id 0 is a separator. It needs an id of its own, as 0 is the root and
            // ids must be unique in the layout: a separator at index 2 becomes 1002.
            bool separator = items[i].id == 0;
            int id = separator ? kSeparatorIdBase + static_cast<int>(i) : items[i].id;
            r = append_menu_item(reply, id, separator ? nullptr : &items[i]);
        }
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
        // A null bus means the one the message is attached to, here the connection the request
        // came from.
        if (r >= 0)
            r = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return r;
    }

    static int get_group_properties(sd_bus_message* m, void* /*userdata*/, sd_bus_error* /*error*/) noexcept {
        // Hosts fetch the whole layout; an empty group answer is valid.
        return sd_bus_reply_method_return(m, "a(ia{sv})", 0);
    }

    static int event(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        SniTray& t = self(userdata);
        int id = 0;
        const char* kind = nullptr;
        // Reads only the leading id and event kind of the "isvu" arguments; the data and timestamp
        // are not needed. Other kinds, such as hover or opening, fall through to the plain reply,
        // as do ids outside 1 to 999.
        if (sd_bus_message_read(m, "is", &id, &kind) >= 0 && kind != nullptr &&
            std::strcmp(kind, "clicked") == 0 && id > 0 && id < kSeparatorIdBase && t.handlers_.command) {
            bool enabled = true;
            // The greying is asked for again at click time, because the layout the host displays
            // may be older than the program's state.
            if (t.handlers_.menu) {
                for (const auto& e : t.handlers_.menu()) {
                    if (e.id == id)
                        enabled = e.enabled;
                }
            }
            // A greyed item cannot be chosen, even by a host that ignores "enabled".
            if (enabled)
                t.handlers_.command(id);
        }
        return sd_bus_reply_method_return(m, "");
    }

    // False says the layout needs no refresh before it opens; changes are announced by
    // menu_changed() instead.
    static int about_to_show(sd_bus_message* m, void* /*userdata*/, sd_bus_error* /*error*/) noexcept {
        return sd_bus_reply_method_return(m, "b", 0);
    }

    static int menu_property(sd_bus* /*bus*/, const char* /*path*/, const char* /*interface*/,
                             const char* name, sd_bus_message* reply, void* /*userdata*/,
                             sd_bus_error* /*error*/) noexcept {
        if (std::strcmp(name, "Version") == 0)
            return sd_bus_message_append(reply, "u", 3U);
        if (std::strcmp(name, "TextDirection") == 0)
            return sd_bus_message_append(reply, "s", "ltr");
        if (std::strcmp(name, "Status") == 0)
            return sd_bus_message_append(reply, "s", "normal");
        if (std::strcmp(name, "IconThemePath") == 0)
            return sd_bus_message_append(reply, "as", 0);
        return -ENOENT;
    }

    // Receives the watcher's answer; a timed-out call also arrives here, as a method error. Unref
    // returns null, so clearing the slot also records that no call is pending. The host question
    // is asked only after acceptance, as shown() needs both facts.
    static int registered(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        SniTray& t = self(userdata);
        t.register_call_ = sd_bus_slot_unref(t.register_call_);
        t.registered_ = !sd_bus_message_is_method_error(m, nullptr);
        if (t.registered_)
            t.query_host();
        return 0;
    }

    // The property value comes wrapped in a variant, which must be entered before the boolean can
    // be read. On an error or an unexpected type host_present_ keeps its earlier value.
    static int host_answer(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        SniTray& t = self(userdata);
        t.host_call_ = sd_bus_slot_unref(t.host_call_);
        int present = 0;
        if (!sd_bus_message_is_method_error(m, nullptr) && sd_bus_message_enter_container(m, 'v', "b") >= 0 &&
            sd_bus_message_read(m, "b", &present) >= 0) {
            t.host_present_ = present != 0;
        }
        return 0;
    }

    // Shared by both matches set up in create(), hence the test of which signal came. An owner
    // change voids what the old watcher said, so both flags fall before a new registration is
    // sent. An empty new owner means the watcher left; then nothing is sent until the next owner
    // change.
    static int watcher_signal(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        SniTray& t = self(userdata);
        if (sd_bus_message_is_signal(m, "org.freedesktop.DBus", "NameOwnerChanged")) {
            const char* name = nullptr;
            const char* old_owner = nullptr;
            const char* new_owner = nullptr;
            if (sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) >= 0 && name != nullptr &&
                std::strcmp(name, kWatcherName) == 0) {
                t.registered_ = false;
                t.host_present_ = false;
                t.watcher_present_ = new_owner != nullptr && new_owner[0] != '\0';
                // A restarted panel brings a new watcher: register again so the icon comes back.
                if (new_owner != nullptr && new_owner[0] != '\0')
                    t.register_with_watcher();
            }
        } else if (sd_bus_message_is_signal(m, kWatcherName, "StatusNotifierHostRegistered")) {
            // Covers a host that starts after query_host() got its answer, for example when the
            // watcher runs before the panel does.
            t.host_present_ = true;
        }
        return 0;
    }
};

namespace {

// The signatures here are a contract with the callbacks, which append or read exactly these types.
// Constant properties are flagged as such; changes to the tooltip are announced by the NewToolTip
// signal. sd-bus keeps using the table after registration, so it must have static lifetime.
const sd_bus_vtable kItemVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", SniCallbacks::property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", SniCallbacks::property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", SniCallbacks::property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", SniCallbacks::property, 0, 0),
    SD_BUS_PROPERTY("IconName", "s", SniCallbacks::property, 0, 0),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", SniCallbacks::property, 0, 0),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", SniCallbacks::property, 0, 0),
    SD_BUS_PROPERTY("Menu", "o", SniCallbacks::property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ItemIsMenu", "b", SniCallbacks::property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("WindowId", "i", SniCallbacks::property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", SniCallbacks::activate, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", SniCallbacks::ignore, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("ContextMenu", "ii", "", SniCallbacks::context_menu, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Scroll", "is", "", SniCallbacks::ignore, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_SIGNAL("NewStatus", "s", 0),
    SD_BUS_VTABLE_END,
};

// The same contract for the menu object: get_layout() must produce "u(ia{sv}av)", and
// LayoutUpdated must be emitted with "ui" as menu_changed() does.
const sd_bus_vtable kMenuVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", SniCallbacks::menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", SniCallbacks::menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", SniCallbacks::menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", SniCallbacks::menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", SniCallbacks::get_layout, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", SniCallbacks::get_group_properties,
                  SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("Event", "isvu", "", SniCallbacks::event, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("AboutToShow", "i", "b", SniCallbacks::about_to_show, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

// Returns null if the bus cannot be opened, an object cannot be exported or the name cannot be
// taken; the destructor then releases whatever was already acquired. The objects are exported
// before the name is requested, so a caller that finds the name also finds the item. A missing
// watcher is no failure.
std::unique_ptr<SniTray> SniTray::create(Handlers handlers, std::vector<TrayPixmap> icons,
                                         std::string tooltip) {
    std::unique_ptr<SniTray> tray(new SniTray());
    tray->handlers_ = std::move(handlers);
    tray->icons_ = std::move(icons);
    tray->tooltip_ = std::move(tooltip);
    if (sd_bus_open_user(&tray->bus_) < 0) {
        tray->bus_ = nullptr;
        return nullptr;
    }
    // Set before the blocking calls below, which would otherwise hold up the caller for the
    // library's longer default; it also limits the asynchronous calls.
    sd_bus_set_method_call_timeout(tray->bus_, kCallTimeoutUsec);
    // Keeps names distinct when one process creates several trays: process 4711 gets endings
    // -4711-1, then -4711-2.
    static int counter = 0;
    tray->bus_name_ =
        "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    if (sd_bus_add_object_vtable(tray->bus_, &tray->item_slot_, kItemPath, kItemInterface, kItemVtable,
                                 tray.get()) < 0 ||
        sd_bus_add_object_vtable(tray->bus_, &tray->menu_slot_, kMenuPath, kMenuInterface, kMenuVtable,
                                 tray.get()) < 0) {
        return nullptr;
    }
    if (sd_bus_request_name(tray->bus_, tray->bus_name_.c_str(), 0) < 0) {
        return nullptr;
    }
    // Both matches are in place before the watcher's presence is queried, so one that starts in
    // between is reported by a signal and not missed.
    sd_bus_add_match(tray->bus_, &tray->watch_slot_,
                     "type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='"
                     "org.kde.StatusNotifierWatcher'",
                     SniCallbacks::watcher_signal, tray.get());
    sd_bus_add_match(
        tray->bus_, &tray->host_signal_slot_,
        "type='signal',interface='org.kde.StatusNotifierWatcher',member='StatusNotifierHostRegistered'",
        SniCallbacks::watcher_signal, tray.get());
    // An int, because sd-bus stores booleans as int. It stays 0 if the query fails, which counts
    // as no watcher.
    int has_owner = 0;
    sd_bus_message* reply = nullptr;
    if (sd_bus_call_method(tray->bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", nullptr, &reply, "s", kWatcherName) >= 0) {
        sd_bus_message_read(reply, "b", &has_owner);
    }
    sd_bus_message_unref(reply);
    tray->watcher_present_ = has_owner != 0;
    // Sent even when no watcher was found: an error answer merely leaves registered_ false, and
    // watcher_signal() tries again once an owner appears.
    tray->register_with_watcher();
    return tray;
}

// Slots go first, which cancels pending calls and detaches the callbacks, so none can run with a
// pointer to a dead tray. Unref accepts null, which matters when create() gave up halfway. The bus
// goes last, after its queued messages are flushed.
SniTray::~SniTray() {
    sd_bus_slot_unref(register_call_);
    sd_bus_slot_unref(host_call_);
    sd_bus_slot_unref(watch_slot_);
    sd_bus_slot_unref(host_signal_slot_);
    sd_bus_slot_unref(menu_slot_);
    sd_bus_slot_unref(item_slot_);
    if (bus_ != nullptr) {
        sd_bus_flush_close_unref(bus_);
    }
}

// Dropping the old slot cancels a call still pending, so a late answer from an earlier watcher
// cannot be taken for the new one's.
void SniTray::register_with_watcher() {
    touched();
    register_call_ = sd_bus_slot_unref(register_call_);
    sd_bus_call_method_async(bus_, &register_call_, kWatcherName, kWatcherPath, kWatcherName,
                             "RegisterStatusNotifierItem", SniCallbacks::registered, this, "s",
                             bus_name_.c_str());
}

// Reads the current state once, since the host signal tells only of hosts that register later.
void SniTray::query_host() {
    touched();
    host_call_ = sd_bus_slot_unref(host_call_);
    sd_bus_call_method_async(bus_, &host_call_, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties",
                             "Get", SniCallbacks::host_answer, this, "ss", kWatcherName,
                             "IsStatusNotifierHostRegistered");
}

// Equal text returns early and causes no bus traffic. The signal carries no text: the host reads
// the ToolTip property in response, so tooltip_ is stored first.
void SniTray::set_tooltip(std::string text) {
    if (text == tooltip_) {
        return;
    }
    tooltip_ = std::move(text);
    touched();
    sd_bus_emit_signal(bus_, kItemPath, kItemInterface, "NewToolTip", "");
}

// The revision rises before the signal, so the announced number is the one get_layout() will
// report: the first change announces 2. The parent id 0 marks the whole menu as changed.
void SniTray::menu_changed() {
    ++menu_revision_;
    touched();
    sd_bus_emit_signal(bus_, kMenuPath, kMenuInterface, "LayoutUpdated", "ui", menu_revision_, 0);
}

// Refreshes all the facts together, so the loop's several questions before one wait cost a single
// round of bus calls. Errors become harmless defaults: no events to wait for and no deadline.
const SniTray::WaitFacts& SniTray::wait_facts() const {
    if (facts_stale_) {
        facts_.open = sd_bus_is_open(bus_) > 0;
        facts_.fd = sd_bus_get_fd(bus_);
        int e = sd_bus_get_events(bus_);
        facts_.events = static_cast<short>(e < 0 ? 0 : e);
        std::uint64_t usec = UINT64_MAX;
        if (sd_bus_get_timeout(bus_, &usec) < 0) {
            usec = UINT64_MAX;
        }
        facts_.timeout_usec = usec;
        facts_stale_ = false;
    }
    return facts_;
}

bool SniTray::connected() const {
    return wait_facts().open;
}

int SniTray::fd() const {
    return wait_facts().fd;
}

short SniTray::poll_events() const {
    return wait_facts().events;
}

// sd-bus gives an absolute time on the monotonic clock, so the cached deadline stays valid while
// the remainder is worked out anew on each call. Rounding up matters: 1500 microseconds left gives
// 2 ms, while 1 ms would wake the loop too early. A deadline already passed gives 0.
int SniTray::timeout_ms() const {
    const std::uint64_t usec = wait_facts().timeout_usec;
    if (usec == UINT64_MAX) {
        return -1;
    }
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::uint64_t now =
        static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(ts.tv_nsec) / 1000;
    return usec <= now ? 0 : static_cast<int>((usec - now + 999) / 1000);
}

void SniTray::process() {
    touched();
    // Bounded: at most a few dozen queued messages per frame, the rest next time.
    for (int i = 0; i < 32; ++i) {
        // Zero means nothing is left to do and a negative value means failure; both end the loop.
        // A broken connection then shows up through connected().
        if (sd_bus_process(bus_, nullptr) <= 0) {
            break;
        }
    }
}

}  // namespace velora::platform::sni
