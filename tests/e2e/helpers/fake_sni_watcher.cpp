// A stand-in for a panel's StatusNotifierWatcher on a private session bus: it owns the watcher name,
// claims that a host is registered, and prints one line per registration ("registered <service>
// <sender>") so that a test can find the item it has to talk to. It prints "ready" once it owns the
// name and runs until it is terminated.
#include <systemd/sd-bus.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_items;

int register_item(sd_bus_message* m, void* /*userdata*/, sd_bus_error* /*error*/) {
    const char* service = nullptr;
    if (sd_bus_message_read(m, "s", &service) < 0 || service == nullptr) {
        return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.InvalidArgs", "expected a service");
    }
    const char* sender = sd_bus_message_get_sender(m);
    g_items.emplace_back(service);
    std::printf("registered %s %s\n", service, sender != nullptr ? sender : "-");
    std::fflush(stdout);
    sd_bus_emit_signal(sd_bus_message_get_bus(m), "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                       "StatusNotifierItemRegistered", "s", service);
    return sd_bus_reply_method_return(m, "");
}

int register_host(sd_bus_message* m, void* /*userdata*/, sd_bus_error* /*error*/) {
    return sd_bus_reply_method_return(m, "");
}

int property(sd_bus* /*bus*/, const char* /*path*/, const char* /*interface*/, const char* name,
             sd_bus_message* reply, void* /*userdata*/, sd_bus_error* /*error*/) {
    const std::string n(name);
    if (n == "IsStatusNotifierHostRegistered") {
        return sd_bus_message_append(reply, "b", 1);
    }
    if (n == "ProtocolVersion") {
        return sd_bus_message_append(reply, "i", 0);
    }
    int r = sd_bus_message_open_container(reply, 'a', "s");
    for (const std::string& item : g_items) {
        if (r >= 0) {
            r = sd_bus_message_append(reply, "s", item.c_str());
        }
    }
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

const sd_bus_vtable kWatcherVtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("RegisterStatusNotifierItem", "s", "", register_item, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("RegisterStatusNotifierHost", "s", "", register_host, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_PROPERTY("RegisteredStatusNotifierItems", "as", property, 0, 0),
    SD_BUS_PROPERTY("IsStatusNotifierHostRegistered", "b", property, 0, 0),
    SD_BUS_PROPERTY("ProtocolVersion", "i", property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_SIGNAL("StatusNotifierItemRegistered", "s", 0),
    SD_BUS_SIGNAL("StatusNotifierHostRegistered", "", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        std::fprintf(stderr, "fake_sni_watcher: no session bus\n");
        return 1;
    }
    if (sd_bus_add_object_vtable(bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                 kWatcherVtable, nullptr) < 0 ||
        sd_bus_request_name(bus, "org.kde.StatusNotifierWatcher", 0) < 0) {
        std::fprintf(stderr, "fake_sni_watcher: cannot own the watcher name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        int r = sd_bus_process(bus, nullptr);
        if (r < 0) {
            return 1;
        }
        if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0) {
            return 1;
        }
    }
}
