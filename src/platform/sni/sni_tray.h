// The tray icon on Linux desktops: a StatusNotifierItem with a com.canonical.dbusmenu menu on the
// session bus. Hosts report clicks as Activate; a second Activate within the double-click time is
// turned into the double-click sequence the tray logic expects (up, double click, up).
// Leaves out: the XEmbed fallback (xembed_tray) used where no StatusNotifierHost runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sni/tray_parts.h"

struct sd_bus;
struct sd_bus_slot;

namespace velora::platform::sni {

class SniTray {
  public:
    struct Handlers {
        std::function<void(TrayClick)> click;
        std::function<std::vector<TrayMenuEntry>()> menu;  // built fresh when the host asks
        std::function<void(int id)> command;
        std::function<std::uint64_t()> now_ms;  // monotonic milliseconds, for the double-click rule
        unsigned double_click_ms = 400;
    };

    // Connects to the session bus and exports the item; none without a session bus.
    static std::unique_ptr<SniTray> create(Handlers handlers, std::vector<TrayPixmap> icons,
                                           std::string tooltip);
    ~SniTray();
    SniTray(const SniTray&) = delete;
    SniTray& operator=(const SniTray&) = delete;

    // True once a StatusNotifierWatcher accepted the item and a host shows it.
    bool shown() const { return registered_ && host_present_; }
    // A StatusNotifierWatcher owns its name on the bus (checked when the item was created).
    bool watcher_present() const { return watcher_present_; }
    // False once the bus connection broke (the bus went away); such an item is gone for good.
    bool connected() const;
    void set_tooltip(std::string text);
    // The menu's texts or greying changed (language, docks shown or hidden, placement).
    void menu_changed();

    // Integration with the UI thread's poll loop.
    int fd() const;
    short poll_events() const;
    // Milliseconds until the bus wants to be processed again; -1 for no deadline.
    int timeout_ms() const;
    void process();

  private:
    // What the loop asks of the bus before every wait. sd-bus changes its state only inside calls
    // made on it, so the facts are read again only after such a call; an idle frame makes none,
    // and reading them anyway would touch the bus library's code and data on every frame.
    struct WaitFacts {
        bool open = false;
        int fd = -1;
        short events = 0;
        std::uint64_t timeout_usec = UINT64_MAX;
    };
    const WaitFacts& wait_facts() const;
    void touched() { facts_stale_ = true; }

    SniTray() = default;
    void register_with_watcher();
    void query_host();

    friend struct SniCallbacks;
    sd_bus* bus_ = nullptr;
    sd_bus_slot* item_slot_ = nullptr;
    sd_bus_slot* menu_slot_ = nullptr;
    sd_bus_slot* watch_slot_ = nullptr;
    sd_bus_slot* host_signal_slot_ = nullptr;
    sd_bus_slot* register_call_ = nullptr;
    sd_bus_slot* host_call_ = nullptr;
    Handlers handlers_;
    std::vector<TrayPixmap> icons_;
    std::string tooltip_;
    std::string bus_name_;
    std::uint32_t menu_revision_ = 1;
    bool registered_ = false;
    bool host_present_ = false;
    bool watcher_present_ = false;
    std::uint64_t last_activate_ms_ = 0;
    bool have_last_activate_ = false;
    mutable WaitFacts facts_;
    mutable bool facts_stale_ = true;
};

}  // namespace velora::platform::sni
