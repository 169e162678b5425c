// Media players that misbehave on the bus, for the end-to-end tests. One process plays one or more
// players, each under its own bus name and connection:
//
//   hostile_mpris_player [options]
//     --name NAME        bus name of the first player (default org.mpris.MediaPlayer2.hostile); the
//                        second and later add ".p2", ".p3", ...
//     --count N          how many players (default 1)
//     --mode MODE        normal: answers everything;
//                        never-reply: owns its name and reads nothing;
//                        hang-metadata: answers the status and commands, never the metadata read;
//                        blink: a normal player whose name comes and goes (see --blink-hz)
//     --title-bytes N    a title of N bytes (repeated "Velora Hostile 日本 " cut to a whole character)
//     --title TEXT       the title (default "Hostile Player")
//     --blink-hz H       name taken and released H times a second (default 20)
//     --art-url URL      an mpris:artUrl in the metadata; "%d" in it becomes the player's number
//                        (1 for the first)
//     --log PATH         each command received is appended as "<bus name> <method> <seconds>\n", the
//                        seconds on the monotonic clock (the one Python's time.monotonic() reads)
//
// Prints "ready" once every name is owned (a blinking player: once it first owned its name).
// Every player answers PlaybackStatus "Playing" (toggled by Play, Pause and PlayPause) and a
// Metadata with xesam:title and xesam:artist.
#include <poll.h>
#include <systemd/sd-bus.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Mode { Normal, NeverReply, HangMetadata, Blink };

struct Options {
    std::string name = "org.mpris.MediaPlayer2.hostile";
    int count = 1;
    Mode mode = Mode::Normal;
    std::string title = "Hostile Player";
    double blink_hz = 20.0;
    std::string log;
    std::string art_url;
};

struct Player {
    sd_bus* bus = nullptr;
    sd_bus_slot* object = nullptr;
    std::string name;
    bool playing = true;
    bool owned = false;
    int number = 1;
    const Options* options = nullptr;
    std::vector<sd_bus_message*> held;  // calls left unanswered on purpose
    ~Player() {
        for (sd_bus_message* m : held) {
            sd_bus_message_unref(m);
        }
        sd_bus_slot_unref(object);
        sd_bus_flush_close_unref(bus);
    }
};

std::string long_title(std::size_t bytes) {
    const std::string unit = "Velora Hostile \xE6\x97\xA5\xE6\x9C\xAC ";
    std::string t;
    t.reserve(bytes + unit.size());
    while (t.size() + unit.size() <= bytes) {
        t += unit;
    }
    while (t.size() < bytes) {
        t += 'x';
    }
    return t;
}

double now_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

void log_command(const Player& p, const char* method) {
    if (p.options->log.empty()) {
        return;
    }
    if (FILE* f = std::fopen(p.options->log.c_str(), "a")) {
        std::fprintf(f, "%s %s %.6f\n", p.name.c_str(), method, now_seconds());
        std::fclose(f);
    }
}

int append_metadata(sd_bus_message* reply, const Player& p) {
    int r = sd_bus_message_open_container(reply, 'v', "a{sv}");
    r = r < 0 ? r : sd_bus_message_open_container(reply, 'a', "{sv}");
    r = r < 0 ? r : sd_bus_message_append(reply, "{sv}", "xesam:title", "s", p.options->title.c_str());
    r = r < 0 ? r : sd_bus_message_append(reply, "{sv}", "xesam:artist", "as", 1, "Hostile Artist");
    if (r >= 0 && !p.options->art_url.empty()) {
        std::string url = p.options->art_url;
        if (auto at = url.find("%d"); at != std::string::npos) {
            url.replace(at, 2, std::to_string(p.number));
        }
        r = sd_bus_message_append(reply, "{sv}", "mpris:artUrl", "s", url.c_str());
    }
    r = r < 0 ? r : sd_bus_message_close_container(reply);
    r = r < 0 ? r : sd_bus_message_close_container(reply);
    return r;
}

// Every call to the player's object path comes here: Properties.Get and GetAll, and the commands.
int on_call(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) {
    auto* p = static_cast<Player*>(userdata);
    if (sd_bus_message_is_method_call(m, nullptr, nullptr) <= 0) {
        return 0;
    }
    const char* interface = sd_bus_message_get_interface(m);
    const char* member = sd_bus_message_get_member(m);
    if (interface == nullptr || member == nullptr) {
        return 0;
    }
    std::string_view iface(interface);
    std::string_view method(member);
    if (iface == "org.mpris.MediaPlayer2.Player") {
        if (method == "Play" || method == "Pause" || method == "PlayPause") {
            p->playing = method == "Play" || (method == "PlayPause" && !p->playing);
            log_command(*p, member);
            return sd_bus_reply_method_return(m, nullptr);
        }
        return 0;
    }
    if (iface != "org.freedesktop.DBus.Properties" || (method != "Get" && method != "GetAll")) {
        return 0;
    }
    const char* prop_interface = nullptr;
    const char* property = "";
    if (method == "Get") {
        if (sd_bus_message_read(m, "ss", &prop_interface, &property) < 0) {
            return 0;
        }
    } else if (sd_bus_message_read(m, "s", &prop_interface) < 0) {
        return 0;
    }
    std::string_view prop(property);
    if (p->options->mode == Mode::HangMetadata && (prop == "Metadata" || method == "GetAll")) {
        p->held.push_back(sd_bus_message_ref(m));  // never answered
        return 1;
    }
    sd_bus_message* reply = nullptr;
    if (sd_bus_message_new_method_return(m, &reply) < 0) {
        return 0;
    }
    int r = 0;
    if (method == "GetAll") {
        r = sd_bus_message_open_container(reply, 'a', "{sv}");
        r = r < 0 ? r
                  : sd_bus_message_append(reply, "{sv}", "PlaybackStatus", "s",
                                          p->playing ? "Playing" : "Paused");
        r = r < 0 ? r : sd_bus_message_open_container(reply, 'e', "sv");
        r = r < 0 ? r : sd_bus_message_append(reply, "s", "Metadata");
        r = r < 0 ? r : append_metadata(reply, *p);
        r = r < 0 ? r : sd_bus_message_close_container(reply);
        r = r < 0 ? r : sd_bus_message_close_container(reply);
    } else if (prop == "PlaybackStatus") {
        r = sd_bus_message_append(reply, "v", "s", p->playing ? "Playing" : "Paused");
    } else if (prop == "Metadata") {
        r = append_metadata(reply, *p);
    } else if (prop == "Identity") {
        r = sd_bus_message_append(reply, "v", "s", "Hostile Player");
    } else {
        sd_bus_message_unref(reply);
        return sd_bus_reply_method_errorf(m, "org.freedesktop.DBus.Error.UnknownProperty", "no %s", property);
    }
    if (r >= 0) {
        r = sd_bus_send(nullptr, reply, nullptr);
    }
    sd_bus_message_unref(reply);
    return r < 0 ? r : 1;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a(argv[i]);
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (v == nullptr) {
            return false;
        }
        ++i;
        if (a == "--name") {
            o.name = v;
        } else if (a == "--count") {
            o.count = std::atoi(v);
        } else if (a == "--mode") {
            std::string_view m(v);
            o.mode = m == "never-reply"     ? Mode::NeverReply
                     : m == "hang-metadata" ? Mode::HangMetadata
                     : m == "blink"         ? Mode::Blink
                                            : Mode::Normal;
        } else if (a == "--title-bytes") {
            o.title = long_title(static_cast<std::size_t>(std::atoll(v)));
        } else if (a == "--title") {
            o.title = v;
        } else if (a == "--blink-hz") {
            o.blink_hz = std::atof(v);
        } else if (a == "--log") {
            o.log = v;
        } else if (a == "--art-url") {
            o.art_url = v;
        } else {
            return false;
        }
    }
    return o.count >= 1 && o.blink_hz > 0.0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "hostile_mpris_player: bad arguments\n");
        return 2;
    }
    std::vector<std::unique_ptr<Player>> players;
    for (int i = 0; i < options.count; ++i) {
        auto p = std::make_unique<Player>();
        p->options = &options;
        p->number = i + 1;
        p->name = i == 0 ? options.name : options.name + ".p" + std::to_string(i + 1);
        if (sd_bus_open_user(&p->bus) < 0 ||
            (options.mode != Mode::NeverReply &&
             sd_bus_add_object(p->bus, &p->object, "/org/mpris/MediaPlayer2", on_call, p.get()) < 0) ||
            sd_bus_request_name(p->bus, p->name.c_str(), 0) < 0) {
            std::fprintf(stderr, "hostile_mpris_player: cannot own %s\n", p->name.c_str());
            return 1;
        }
        p->owned = true;
        players.push_back(std::move(p));
    }
    std::printf("ready\n");
    std::fflush(stdout);

    const double period = options.mode == Mode::Blink ? 0.5 / options.blink_hz : 3600.0;
    double next_flip = now_seconds() + period;
    std::vector<pollfd> fds(players.size());
    for (;;) {
        if (options.mode != Mode::NeverReply) {
            for (auto& p : players) {
                while (sd_bus_process(p->bus, nullptr) > 0) {
                }
            }
        }
        const double now = now_seconds();
        if (now >= next_flip) {
            for (auto& p : players) {
                if (p->owned) {
                    sd_bus_release_name(p->bus, p->name.c_str());
                } else {
                    sd_bus_request_name(p->bus, p->name.c_str(), 0);
                }
                p->owned = !p->owned;
            }
            next_flip = now + period;
        }
        for (std::size_t i = 0; i < players.size(); ++i) {
            fds[i].fd = sd_bus_get_fd(players[i]->bus);
            fds[i].events = options.mode == Mode::NeverReply ? 0 : POLLIN;
            fds[i].revents = 0;
        }
        const int wait_ms = static_cast<int>(std::max(1.0, (next_flip - now_seconds()) * 1000.0));
        poll(fds.data(), fds.size(), std::min(wait_ms, 1000));
    }
}
