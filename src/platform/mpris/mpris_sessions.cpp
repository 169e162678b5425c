#include "platform/mpris/mpris_sessions.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <map>
#include <set>

#include "platform/covers/cover_source.h"
#include "platform/posix/process_path.h"
#include "text/case.h"

namespace velora::platform::mpris {
namespace {

constexpr std::string_view kPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";

std::uint64_t usec(Duration d) {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(d).count();
    return us <= 0 ? 1 : static_cast<std::uint64_t>(us);
}

// One reference to the monitor thread's bus connection, shared by the manager and its sessions.
struct Bus {
    sd_bus* bus = nullptr;
    ~Bus() {
        if (bus != nullptr) {
            sd_bus_flush_close_unref(bus);
        }
    }
};

struct Message {
    sd_bus_message* m = nullptr;
    ~Message() { sd_bus_message_unref(m); }
};

struct Error {
    sd_bus_error e{};  // SD_BUS_ERROR_NULL, which is a C compound literal
    ~Error() { sd_bus_error_free(&e); }
};

// Properties.Get with a bound; the reply is positioned inside its variant.
bool get_property(sd_bus* bus, const std::string& name, const char* interface, const char* property,
                  const char* signature, Duration timeout, Message& reply) {
    Message call;
    if (sd_bus_message_new_method_call(bus, &call.m, name.c_str(), kPath, "org.freedesktop.DBus.Properties",
                                       "Get") < 0 ||
        sd_bus_message_append(call.m, "ss", interface, property) < 0) {
        return false;
    }
    Error error;
    if (sd_bus_call(bus, call.m, usec(timeout), &error.e, &reply.m) < 0) {
        return false;
    }
    return sd_bus_message_enter_container(reply.m, 'v', signature) >= 0;
}

std::optional<std::string> read_string_property(sd_bus* bus, const std::string& name, const char* interface,
                                                const char* property, Duration timeout) {
    Message reply;
    if (!get_property(bus, name, interface, property, "s", timeout, reply)) {
        return std::nullopt;
    }
    const char* value = nullptr;
    if (sd_bus_message_read(reply.m, "s", &value) < 0 || value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<bool> read_bool_property(sd_bus* bus, const std::string& name, const char* interface,
                                       const char* property, Duration timeout) {
    Message reply;
    if (!get_property(bus, name, interface, property, "b", timeout, reply)) {
        return std::nullopt;
    }
    int value = 0;
    if (sd_bus_message_read(reply.m, "b", &value) < 0) {
        return std::nullopt;
    }
    return value != 0;
}

// First entry of an "as" variant value.
std::optional<std::string> read_first_string_of_array(sd_bus_message* m) {
    if (sd_bus_message_enter_container(m, 'a', "s") < 0) {
        return std::nullopt;
    }
    std::optional<std::string> first;
    const char* s = nullptr;
    while (sd_bus_message_read(m, "s", &s) > 0) {
        if (!first && s != nullptr) {
            first = std::string(s);
        }
    }
    sd_bus_message_exit_container(m);
    return first;
}

class MprisSession final : public MediaSession {
  public:
    MprisSession(std::shared_ptr<Bus> bus, std::string name, std::string app_id)
        : bus_(std::move(bus)), name_(std::move(name)), app_id_(std::move(app_id)) {}

    const std::string& bus_name() const { return name_; }

    std::optional<std::string> source_app_user_model_id(Duration /*timeout*/) override { return app_id_; }

    std::optional<MediaPlaybackInfo> playback_info(Duration timeout) override {
        auto status = read_string_property(bus_->bus, name_, kPlayer, "PlaybackStatus", timeout);
        if (!status) {
            return std::nullopt;
        }
        MediaPlaybackInfo info;
        if (*status == "Playing") {
            info.status = MediaPlaybackStatus::Playing;
        } else if (*status == "Paused") {
            info.status = MediaPlaybackStatus::Paused;
        } else {
            info.status = MediaPlaybackStatus::Stopped;
        }
        if (!metadata_read_) {
            // The type comes from the track's URL; read it once before the first answer.
            fetch_metadata(timeout);
        }
        if (url_) {
            info.type = url_looks_like_video(*url_) ? MediaPlaybackType::Video : MediaPlaybackType::Music;
        }
        info.can_previous = can_previous_;
        info.can_next = can_next_;
        return info;
    }

    std::optional<MediaMetadata> fetch_metadata(Duration timeout) override {
        Message reply;
        if (!get_property(bus_->bus, name_, kPlayer, "Metadata", "a{sv}", timeout, reply)) {
            return std::nullopt;
        }
        MediaMetadata meta;
        std::optional<std::string> url;
        std::optional<std::string> art_url;
        if (sd_bus_message_enter_container(reply.m, 'a', "{sv}") < 0) {
            return std::nullopt;
        }
        while (sd_bus_message_enter_container(reply.m, 'e', "sv") > 0) {
            const char* key = nullptr;
            if (sd_bus_message_read(reply.m, "s", &key) < 0 || key == nullptr) {
                break;
            }
            const char* contents = nullptr;
            char type = 0;
            if (sd_bus_message_peek_type(reply.m, &type, &contents) < 0 || contents == nullptr) {
                break;
            }
            std::string_view k(key);
            std::string_view sig(contents);
            bool used = false;
            if ((k == "xesam:title" || k == "xesam:url" || k == "mpris:artUrl") && sig == "s") {
                sd_bus_message_enter_container(reply.m, 'v', "s");
                const char* s = nullptr;
                if (sd_bus_message_read(reply.m, "s", &s) >= 0 && s != nullptr) {
                    (k == "xesam:title" ? meta.title : k == "xesam:url" ? url : art_url) = std::string(s);
                }
                sd_bus_message_exit_container(reply.m);
                used = true;
            } else if ((k == "xesam:artist" || k == "xesam:albumArtist") && sig == "as") {
                sd_bus_message_enter_container(reply.m, 'v', "as");
                auto first = read_first_string_of_array(reply.m);
                (k == "xesam:artist" ? meta.artist : meta.album_artist) = first;
                sd_bus_message_exit_container(reply.m);
                used = true;
            }
            if (!used) {
                sd_bus_message_skip(reply.m, "v");
            }
            sd_bus_message_exit_container(reply.m);
        }
        url_ = url;
        metadata_read_ = true;
        // Whether the player can skip changes with the track; asked at the same pace as the track.
        can_previous_ = read_bool_property(bus_->bus, name_, kPlayer, "CanGoPrevious", timeout).value_or(false);
        can_next_ = read_bool_property(bus_->bus, name_, kPlayer, "CanGoNext", timeout).value_or(false);
        // Only a picture on this machine counts: a network address is no cover, and nothing is
        // fetched. The source names the file's revision too, so a player that rewrites one file
        // for every track still gets each new picture.
        cover_ = art_url ? covers::locate_cover(*art_url) : std::nullopt;
        if (cover_) {
            meta.cover_source = cover_->source;
        }
        return meta;
    }

    std::optional<bool> try_play(Duration timeout) override { return call("Play", timeout); }
    std::optional<bool> try_pause(Duration timeout) override { return call("Pause", timeout); }
    std::optional<bool> try_toggle_play_pause(Duration timeout) override {
        return call("PlayPause", timeout);
    }
    std::optional<bool> try_skip_previous(Duration timeout) override { return call("Previous", timeout); }
    std::optional<bool> try_skip_next(Duration timeout) override { return call("Next", timeout); }

    std::optional<Bitmap> fetch_cover(int edge_px, Duration /*timeout*/) override {
        // A local file or inline data: reading is bounded in bytes, never a wait on the player.
        if (!cover_) {
            return std::nullopt;
        }
        return covers::load_cover(*cover_, edge_px);
    }

  private:
    std::optional<bool> call(const char* method, Duration timeout) {
        Message call;
        if (sd_bus_message_new_method_call(bus_->bus, &call.m, name_.c_str(), kPath, kPlayer, method) < 0) {
            return std::nullopt;
        }
        Error error;
        Message reply;
        if (sd_bus_call(bus_->bus, call.m, usec(timeout), &error.e, &reply.m) < 0) {
            return std::nullopt;
        }
        return true;
    }

    std::shared_ptr<Bus> bus_;
    std::string name_;
    std::string app_id_;
    std::optional<std::string> url_;  // from the last metadata fetch; decides the playback type
    std::optional<covers::CoverLocation> cover_;  // the last fetch's picture, when readable
    bool can_previous_ = false;
    bool can_next_ = false;
    bool metadata_read_ = false;
};

class MprisManager final : public MediaSessionManager {
  public:
    explicit MprisManager(std::shared_ptr<Bus> bus) : bus_(std::move(bus)) {}
    ~MprisManager() override { sd_bus_slot_unref(owner_changes_); }
    MprisManager(const MprisManager&) = delete;
    MprisManager& operator=(const MprisManager&) = delete;

    std::optional<std::vector<std::shared_ptr<MediaSession>>> sessions(Duration timeout) override {
        auto names = player_names(timeout);
        if (!names) {
            return std::nullopt;
        }
        std::map<std::string, std::shared_ptr<MprisSession>> next;
        std::vector<std::shared_ptr<MediaSession>> out;
        for (const auto& name : *names) {
            auto it = known_.find(name);
            std::shared_ptr<MprisSession> session =
                it != known_.end() ? it->second
                                   : std::make_shared<MprisSession>(bus_, name, app_id(name, timeout));
            next.emplace(name, session);
            out.push_back(session);
        }
        known_ = std::move(next);
        return out;
    }

  private:
    // The players' bus names, sorted. The bus is asked once; from then on its NameOwnerChanged
    // signals keep the set, so a poll that finds no signal waiting costs no round trip to the bus.
    std::optional<std::vector<std::string>> player_names(Duration timeout) {
        if (watched_) {
            int r = 0;
            while ((r = sd_bus_process(bus_->bus, nullptr)) > 0) {
            }
            if (r < 0 || sd_bus_is_open(bus_->bus) <= 0) {
                return std::nullopt;  // the bus went away: a new connection at the next poll
            }
            return std::vector<std::string>(watched_->begin(), watched_->end());
        }
        // The match goes first, so that no change between the listing and the match is missed. The
        // signals that come before the listing's reply are older than it; applied later, in order,
        // they leave each name as the listing has it.
        if (owner_changes_ == nullptr && !watch_refused_ &&
            sd_bus_add_match(bus_->bus, &owner_changes_,
                             "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                             "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                             "arg0namespace='org.mpris.MediaPlayer2'",
                             on_owner_changed, this) < 0) {
            owner_changes_ = nullptr;
            watch_refused_ = true;  // a bus without such matches is listed at every poll
        }
        auto names = list_names(timeout);
        if (names && owner_changes_ != nullptr) {
            watched_.emplace(names->begin(), names->end());
        }
        return names;
    }

    std::optional<std::vector<std::string>> list_names(Duration timeout) {
        Message call;
        if (sd_bus_message_new_method_call(bus_->bus, &call.m, "org.freedesktop.DBus",
                                           "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "ListNames") < 0) {
            return std::nullopt;
        }
        Error error;
        Message reply;
        if (sd_bus_call(bus_->bus, call.m, usec(timeout), &error.e, &reply.m) < 0 ||
            sd_bus_message_enter_container(reply.m, 'a', "s") < 0) {
            return std::nullopt;
        }
        std::vector<std::string> names;
        const char* s = nullptr;
        while (sd_bus_message_read(reply.m, "s", &s) > 0) {
            if (s != nullptr && std::string_view(s).starts_with(kPrefix)) {
                names.emplace_back(s);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static int on_owner_changed(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        auto* self = static_cast<MprisManager*>(userdata);
        const char* name = nullptr;
        const char* old_owner = nullptr;
        const char* new_owner = nullptr;
        if (!self->watched_ || sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0 ||
            name == nullptr || !std::string_view(name).starts_with(kPrefix)) {
            return 0;
        }
        if (new_owner == nullptr || *new_owner == '\0') {
            self->watched_->erase(name);
        } else {
            self->watched_->insert(name);
        }
        return 0;
    }

    // Resolved once per bus name: the player's own executable stem joins it with its audio stream.
    std::string app_id(const std::string& name, Duration timeout) {
        Message call;
        if (sd_bus_message_new_method_call(bus_->bus, &call.m, "org.freedesktop.DBus",
                                           "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                           "GetConnectionUnixProcessID") >= 0 &&
            sd_bus_message_append(call.m, "s", name.c_str()) >= 0) {
            Error error;
            Message reply;
            std::uint32_t pid = 0;
            if (sd_bus_call(bus_->bus, call.m, usec(timeout), &error.e, &reply.m) >= 0 &&
                sd_bus_message_read(reply.m, "u", &pid) >= 0 && pid > 2) {
                // Sandboxes report pid 2 for everything: no executable to be had there.
                if (auto exe = posix::process_executable_path(pid)) {
                    std::string stem = posix::executable_stem(*exe);
                    if (!stem.empty()) {
                        return stem;
                    }
                }
            }
        }
        if (auto entry = read_string_property(bus_->bus, name, kRoot, "DesktopEntry", timeout);
            entry && !entry->empty()) {
            return *entry;
        }
        return mpris_player_name(name);
    }

    std::shared_ptr<Bus> bus_;
    std::map<std::string, std::shared_ptr<MprisSession>> known_;
    sd_bus_slot* owner_changes_ = nullptr;
    bool watch_refused_ = false;
    std::optional<std::set<std::string>> watched_;  // the players, once the signals keep them
};

}  // namespace

std::string mpris_player_name(std::string_view bus_name) {
    if (bus_name.starts_with(kPrefix)) {
        bus_name.remove_prefix(kPrefix.size());
    }
    if (auto dot = bus_name.find(".instance"); dot != std::string_view::npos) {
        bus_name = bus_name.substr(0, dot);
    }
    return std::string(bus_name);
}

bool url_looks_like_video(std::string_view url) {
    std::string lower = ascii_lower(url);
    static constexpr std::array<std::string_view, 11> kSites = {
        "youtube.com/",     "youtu.be/",       "vimeo.com/",      "twitch.tv/",
        "netflix.com/",     "primevideo.com/", "disneyplus.com/", "bilibili.com/video",
        "dailymotion.com/", "hulu.com/",       "tv.apple.com/"};
    for (auto site : kSites) {
        if (lower.find(site) != std::string::npos) {
            return true;
        }
    }
    std::string_view path = lower;
    if (auto q = path.find_first_of("?#"); q != std::string_view::npos) {
        path = path.substr(0, q);
    }
    static constexpr std::array<std::string_view, 14> kExtensions = {".mp4", ".mkv",  ".webm", ".avi", ".mov",
                                                                     ".m4v", ".mpg",  ".mpeg", ".wmv", ".flv",
                                                                     ".ts",  ".m2ts", ".ogv",  ".3gp"};
    for (auto ext : kExtensions) {
        if (path.ends_with(ext)) {
            return true;
        }
    }
    return false;
}

std::unique_ptr<MediaSessionManager> MprisSessionSource::request_manager(Duration /*timeout*/) {
    auto bus = std::make_shared<Bus>();
    if (sd_bus_open_user(&bus->bus) < 0) {
        bus->bus = nullptr;
        return nullptr;
    }
    return std::make_unique<MprisManager>(std::move(bus));
}

}  // namespace velora::platform::mpris
