#include "platform/mpris/mpris_sessions.h"

#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "platform/covers/cover_source.h"
#include "platform/posix/process_path.h"
#include "text/case.h"
#include "text/peer_text.h"

namespace velora::platform::mpris {
namespace {

constexpr std::string_view kPrefix = "org.mpris.MediaPlayer2.";
constexpr const char* kPath = "/org/mpris/MediaPlayer2";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";
constexpr const char* kRoot = "org.mpris.MediaPlayer2";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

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

// A metadata text longer than this is no title but a load: the bus library reads and checks the
// whole reply before we see it (a 32 MB title costs the program a few per cent of a core at every
// poll, and the bus daemon as much again), so a player that sends one is asked again only at the
// longest back-off. Its reply is taken, cut, each time it comes. An artUrl over its own cap
// (kMaxArtUrlBytes, a picture too large to take) counts the same.
constexpr std::size_t kHeavyTextBytes = 64 * 1024;

// A string the reply holds at its read position, capped before it is copied; `heavy`, when given,
// is set when the string is over kHeavyTextBytes.
std::optional<std::string> read_capped_string(sd_bus_message* m, bool* heavy = nullptr) {
    const char* s = nullptr;
    if (sd_bus_message_read(m, "s", &s) < 0 || s == nullptr) {
        return std::nullopt;
    }
    if (heavy != nullptr && strnlen(s, kHeavyTextBytes + 1) > kHeavyTextBytes) {
        *heavy = true;
    }
    return capped_peer_text(s);
}

// First entry of an "as" variant value (`heavy` as for read_capped_string). Only the first is
// copied; the rest are stepped over in the reply, which costs no allocation however many there are.
std::optional<std::string> read_first_string_of_array(sd_bus_message* m, bool* heavy) {
    if (sd_bus_message_enter_container(m, 'a', "s") < 0) {
        return std::nullopt;
    }
    std::optional<std::string> first;
    const char* s = nullptr;
    while (sd_bus_message_read(m, "s", &s) > 0) {
        if (s != nullptr && strnlen(s, kHeavyTextBytes + 1) > kHeavyTextBytes) {
            *heavy = true;
        }
        if (!first && s != nullptr) {
            first = capped_peer_text(s);
        }
    }
    sd_bus_message_exit_container(m);
    return first;
}

// An mpris:artUrl may carry the picture itself (a data: URI), so it is capped at the largest inline
// picture taken, in base64, with room for the URI's head; a longer one is no cover rather than a
// cut one.
constexpr std::size_t kMaxArtUrlBytes = covers::kMaxCoverBytes / 3 * 4 + 4096;

// The part of a Metadata reply (positioned inside its variant) the dock uses.
struct MetadataReply {
    MediaMetadata meta;
    std::optional<std::string> url;
    std::optional<std::string> art_url;
    bool heavy = false;  // a text over kHeavyTextBytes
};

// `previous` is the player's last reply: an artUrl the same as its own is not copied again (an
// inline picture may be megabytes, and the metadata is asked at every poll).
std::optional<MetadataReply> parse_metadata(sd_bus_message* m, std::optional<MetadataReply> previous) {
    MetadataReply out;
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) {
        return std::nullopt;
    }
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(m, "s", &key) < 0 || key == nullptr) {
            break;
        }
        const char* contents = nullptr;
        char type = 0;
        if (sd_bus_message_peek_type(m, &type, &contents) < 0 || contents == nullptr) {
            break;
        }
        std::string_view k(key);
        std::string_view sig(contents);
        bool used = false;
        if ((k == "xesam:title" || k == "xesam:url") && sig == "s") {
            sd_bus_message_enter_container(m, 'v', "s");
            if (auto s = read_capped_string(m, &out.heavy)) {
                (k == "xesam:title" ? out.meta.title : out.url) = std::move(s);
            }
            sd_bus_message_exit_container(m);
            used = true;
        } else if ((k == "xesam:artist" || k == "xesam:albumArtist") && sig == "as") {
            sd_bus_message_enter_container(m, 'v', "as");
            auto first = read_first_string_of_array(m, &out.heavy);
            (k == "xesam:artist" ? out.meta.artist : out.meta.album_artist) = std::move(first);
            sd_bus_message_exit_container(m);
            used = true;
        }
        if (k == "mpris:artUrl" && sig == "s") {
            sd_bus_message_enter_container(m, 'v', "s");
            const char* s = nullptr;
            if (sd_bus_message_read(m, "s", &s) >= 0 && s != nullptr) {
                const std::size_t length = ::strnlen(s, kMaxArtUrlBytes + 1);
                const std::string_view url(s, length);
                if (length > kMaxArtUrlBytes) {
                    out.art_url.reset();
                    out.heavy = true;
                } else if (previous && previous->art_url && *previous->art_url == url) {
                    out.art_url = std::move(previous->art_url);
                } else {
                    out.art_url = std::string(url);
                }
            }
            sd_bus_message_exit_container(m);
            used = true;
        }
        if (!used) {
            sd_bus_message_skip(m, "v");
        }
        sd_bus_message_exit_container(m);
    }
    return out;
}

// What the poll knows of one player. A poll updates it from the answers that came in time; the
// sessions handed to the core read it, so a player that did not answer keeps its last known state.
struct PlayerState {
    explicit PlayerState(std::string bus_name) : name(std::move(bus_name)) {}
    std::string name;
    std::optional<std::string> app_id;  // resolved once, from the first poll that could
    std::optional<pid_t> pid;           // the bus's answer; 0 when it had none
    std::optional<std::string> desktop_entry;
    bool desktop_entry_answered = false;
    std::optional<MediaPlaybackStatus> status;
    bool status_answered = false;  // any answer to the status read, an error too, within 30 s
    std::optional<MetadataReply> metadata;
    // CanGoPrevious / CanGoNext; false until answered, and for a player that has no such property.
    bool can_previous = false;
    bool can_next = false;
    // Each read backs off on its own: a player whose metadata read hangs still has its status
    // read at every poll, and keeps its tile.
    struct Misses {
        int count = 0;  // polls in a row without an answer
        Instant first{};
        Instant next_ask{};
    };
    Misses status_misses;
    Misses metadata_misses;
    Misses can_previous_misses;
    Misses can_next_misses;
};

// A name that did not answer is asked again at the next poll, then after longer and longer waits,
// up to this; its last answer is kept as long (then it counts as gone quiet and shows no more).
constexpr Duration kLongestBackOff = std::chrono::seconds(30);
constexpr Duration kFirstBackOff = std::chrono::milliseconds(900);
// How long a player that dropped its bus name is still listed with its last state.
constexpr Duration kVanishedKept = std::chrono::seconds(2);

Duration back_off_after(int misses) {
    Duration wait = kFirstBackOff;
    for (int i = 1; i < misses && wait < kLongestBackOff; ++i) {
        wait *= 2;
    }
    return std::min(wait, kLongestBackOff);
}

MediaPlaybackStatus status_of(std::string_view text) {
    if (text == "Playing") {
        return MediaPlaybackStatus::Playing;
    }
    if (text == "Paused") {
        return MediaPlaybackStatus::Paused;
    }
    return MediaPlaybackStatus::Stopped;
}

// The calls to the players, answered into their states. A poll sends its calls together and waits
// for them until its deadline; a call still open then stays open (a late answer is still taken, at
// a later poll), and the same question is not asked again while it is. A name that has not answered
// its status is asked nothing else: the other questions go when the status answer comes (within the
// same poll, `on_status`), so a name that never answers holds one open call, not one of each kind,
// and a bus with the daemon's built-in limit of 128 open calls per connection is not filled by a
// few dozen such names (the bus then refuses every call, the answering players' too).
class OpenCalls {
  public:
    enum class Ask { Pid, DesktopEntry, Status, Metadata, CanPrevious, CanNext };

    explicit OpenCalls(sd_bus* bus) : bus_(bus) {}
    OpenCalls(const OpenCalls&) = delete;

    // Called when a player's status read is answered during a poll's wait; an error is an answer
    // too (a player without the property may still have metadata).
    std::function<void(const std::shared_ptr<PlayerState>&)> on_status;

    // Sends the question unless the poll under way has already asked it or it is still open.
    bool send_once(const std::shared_ptr<PlayerState>& player, Ask ask) {
        for (const auto& p : pending_) {
            if (p->player == player && p->ask == ask && p->fresh) {
                return true;
            }
        }
        return send(player, ask);
    }
    OpenCalls& operator=(const OpenCalls&) = delete;

    // A new poll: the calls closed since the last one, and those of players no longer wanted, go.
    template <typename Wanted>
    void begin_poll(Wanted wanted) {
        std::erase_if(pending_, [&](const std::unique_ptr<Pending>& p) {
            return p->answered || p->closed || !wanted(*p->player);
        });
        for (auto& p : pending_) {
            p->fresh = false;
        }
        fresh_open_ = 0;
    }

    // Sends the question unless the same one is still open.
    bool send(const std::shared_ptr<PlayerState>& player, Ask ask) {
        for (const auto& p : pending_) {
            if (p->player == player && p->ask == ask && !p->answered && !p->closed) {
                return true;
            }
        }
        return send_new(player, ask);
    }

  private:
    bool send_new(const std::shared_ptr<PlayerState>& player_ref, Ask ask) {
        PlayerState& player = *player_ref;
        Message call;
        int r = 0;
        if (ask == Ask::Pid) {
            r = sd_bus_message_new_method_call(bus_, &call.m, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                               "org.freedesktop.DBus", "GetConnectionUnixProcessID");
            if (r >= 0) {
                r = sd_bus_message_append(call.m, "s", player.name.c_str());
            }
        } else {
            r = sd_bus_message_new_method_call(bus_, &call.m, player.name.c_str(), kPath, kProperties, "Get");
            if (r >= 0) {
                const char* property = ask == Ask::DesktopEntry  ? "DesktopEntry"
                                       : ask == Ask::Status      ? "PlaybackStatus"
                                       : ask == Ask::CanPrevious ? "CanGoPrevious"
                                       : ask == Ask::CanNext     ? "CanGoNext"
                                                                 : "Metadata";
                r = sd_bus_message_append(call.m, "ss", ask == Ask::DesktopEntry ? kRoot : kPlayer, property);
            }
        }
        if (r < 0) {
            return false;
        }
        auto pending = std::make_unique<Pending>();
        pending->calls = this;
        pending->player = player_ref;
        pending->ask = ask;
        pending->fresh = true;
        if (sd_bus_call_async(bus_, &pending->slot, call.m, on_reply, pending.get(), usec(kCallLife)) < 0) {
            pending->slot = nullptr;
            return false;
        }
        pending_.push_back(std::move(pending));
        ++fresh_open_;
        return true;
    }

  public:
    // Runs the bus until every call of this poll has closed or the deadline has come. False when
    // the connection failed.
    bool wait_until(Instant deadline, const Clock& clock) {
        while (fresh_open_ > 0) {
            int r = 0;
            while (fresh_open_ > 0 && (r = sd_bus_process(bus_, nullptr)) > 0) {
            }
            if (r < 0) {
                return false;
            }
            if (fresh_open_ == 0) {
                break;
            }
            const Instant now = clock.now();
            if (now >= deadline) {
                break;
            }
            if (sd_bus_wait(bus_, usec(deadline - now)) < 0) {
                return false;
            }
        }
        return true;
    }

    // Whether the player has been answering `ask` since the poll began (an error is an answer):
    // answered, asked and not answered (still open, or closed without an answer), or not asked.
    enum class Outcome { NotAsked, Answered, Missed };
    Outcome outcome(const PlayerState& player, Ask ask) const {
        for (const auto& p : pending_) {
            if (p->player.get() == &player && p->ask == ask) {
                return p->answered ? Outcome::Answered : Outcome::Missed;
            }
        }
        return Outcome::NotAsked;
    }

  private:
    // The bus's own reply time-out is 25 s; a call is given up a little later than that.
    static constexpr Duration kCallLife = std::chrono::seconds(30);

    struct Pending {
        OpenCalls* calls = nullptr;
        std::shared_ptr<PlayerState> player;
        Ask ask = Ask::Status;
        sd_bus_slot* slot = nullptr;
        bool answered = false;
        bool closed = false;  // ended without an answer
        bool fresh = false;   // sent by the poll under way
        ~Pending() { sd_bus_slot_unref(slot); }
    };

    static int on_reply(sd_bus_message* m, void* userdata, sd_bus_error* /*error*/) noexcept {
        auto* p = static_cast<Pending*>(userdata);
        if (p->fresh) {
            --p->calls->fresh_open_;
        }
        p->closed = true;
        // The library's own time-out (NoReply, as the bus also says for a peer that left without
        // answering) is no answer from the player, nor is the bus's word that the name has just
        // lost its owner: its last state stays.
        if (sd_bus_message_is_method_error(m, SD_BUS_ERROR_NO_REPLY) != 0 ||
            sd_bus_message_is_method_error(m, SD_BUS_ERROR_TIMEOUT) != 0 ||
            sd_bus_message_is_method_error(m, SD_BUS_ERROR_SERVICE_UNKNOWN) != 0 ||
            sd_bus_message_is_method_error(m, SD_BUS_ERROR_NAME_HAS_NO_OWNER) != 0 ||
            sd_bus_message_is_method_error(m, SD_BUS_ERROR_LIMITS_EXCEEDED) != 0) {
            return 0;
        }
        p->closed = false;
        p->answered = true;
        PlayerState& player = *p->player;
        const bool failed = sd_bus_message_is_method_error(m, nullptr) != 0;
        switch (p->ask) {
            case Ask::Pid: {
                std::uint32_t pid = 0;
                player.pid = !failed && sd_bus_message_read(m, "u", &pid) >= 0 ? static_cast<pid_t>(pid) : 0;
                break;
            }
            case Ask::DesktopEntry:
                player.desktop_entry_answered = true;
                if (!failed && sd_bus_message_enter_container(m, 'v', "s") >= 0) {
                    player.desktop_entry = read_capped_string(m);
                }
                break;
            case Ask::Status:
                player.status_answered = true;
                player.status.reset();
                if (!failed && sd_bus_message_enter_container(m, 'v', "s") >= 0) {
                    if (auto s = read_capped_string(m)) {
                        player.status = status_of(*s);
                    }
                }
                if (p->calls->on_status) {
                    // Copied first: sending adds to pending_, which holds `p`.
                    const std::shared_ptr<PlayerState> ref = p->player;
                    p->calls->on_status(ref);
                }
                break;
            case Ask::Metadata: {
                std::optional<MetadataReply> previous = std::move(player.metadata);
                player.metadata.reset();
                if (!failed && sd_bus_message_enter_container(m, 'v', "a{sv}") >= 0) {
                    player.metadata = parse_metadata(m, std::move(previous));
                }
                break;
            }
            case Ask::CanPrevious:
            case Ask::CanNext: {
                // A player without the property (an error) offers no skip.
                int value = 0;
                const bool can = !failed && sd_bus_message_enter_container(m, 'v', "b") >= 0 &&
                                 sd_bus_message_read(m, "b", &value) >= 0 && value != 0;
                (p->ask == Ask::CanPrevious ? player.can_previous : player.can_next) = can;
                break;
            }
        }
        return 0;
    }

    sd_bus* bus_;
    std::vector<std::unique_ptr<Pending>> pending_;
    std::size_t fresh_open_ = 0;
};

// A cover read and decoded on a thread of its own: the file may sit on a slow disk and a large
// picture takes a while to decode, and neither may hold the poll. The thread cannot be stopped, so
// one whose fetch was given up runs to its end (the reading and decoding are bounded in bytes and
// pixels) and its result is dropped; at most kMaxCoverThreads run at once, and while they all do
// no fetch starts (the caller asks again at its next poll).
class CoverJob final : public PendingCover {
  public:
    static constexpr int kMaxCoverThreads = 4;

    static std::unique_ptr<PendingCover> start(std::shared_ptr<const covers::CoverLocation> location,
                                               int edge_px) {
        if (running_.fetch_add(1) >= kMaxCoverThreads) {
            --running_;
            return nullptr;
        }
        auto shared = std::make_shared<Shared>();
        try {
            std::thread([shared, location = std::move(location), edge_px] {
                std::optional<Bitmap> picture = covers::load_cover(*location, edge_px);
                --running_;  // before the result shows, so the next fetch can start at once
                {
                    const std::lock_guard<std::mutex> lock(shared->mutex);
                    shared->picture = std::move(picture);
                    shared->done = true;
                }
                shared->ended.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            --running_;
            return nullptr;  // no thread to be had now: asked again later
        }
        return std::unique_ptr<PendingCover>(new CoverJob(std::move(shared)));
    }

    std::optional<std::optional<Bitmap>> wait(Duration wait) override {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        if (!shared_->ended.wait_for(lock, wait, [this] { return shared_->done; })) {
            return std::nullopt;
        }
        return std::optional<std::optional<Bitmap>>(shared_->picture);
    }

  private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::optional<Bitmap> picture;
    };
    explicit CoverJob(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    static inline std::atomic<int> running_{0};
    std::shared_ptr<Shared> shared_;
};

class MprisSession final : public MediaSession {
  public:
    MprisSession(std::shared_ptr<Bus> bus, std::shared_ptr<const PlayerState> state)
        : bus_(std::move(bus)), state_(std::move(state)) {}

    std::optional<std::string> source_app_user_model_id(Duration /*timeout*/) override {
        return state_->app_id;
    }

    // Both answer from what the manager's last poll gathered: the poll asked every player at once,
    // within one deadline, instead of each read waiting on its own.
    std::optional<MediaPlaybackInfo> playback_info(Duration /*timeout*/) override {
        if (!state_->status) {
            return std::nullopt;
        }
        MediaPlaybackInfo info;
        info.status = *state_->status;
        info.can_previous = state_->can_previous;
        info.can_next = state_->can_next;
        if (state_->metadata && state_->metadata->url) {
            info.type = url_looks_like_video(*state_->metadata->url) ? MediaPlaybackType::Video
                                                                     : MediaPlaybackType::Music;
        }
        return info;
    }

    std::optional<MediaMetadata> fetch_metadata(Duration /*timeout*/) override {
        if (!state_->metadata) {
            return std::nullopt;
        }
        MediaMetadata meta = state_->metadata->meta;
        locate_cover(state_->metadata->art_url);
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

    // A local file or inline data: reading is bounded in bytes, never a wait on the player.
    std::optional<Bitmap> fetch_cover(int edge_px, Duration /*timeout*/) override {
        if (!cover_) {
            return std::nullopt;
        }
        return covers::load_cover(*cover_, edge_px);
    }
    std::unique_ptr<PendingCover> start_cover_fetch(int edge_px, Duration /*limit*/) override {
        if (!cover_) {
            return std::make_unique<FinishedCover>(std::nullopt);
        }
        return CoverJob::start(cover_, edge_px);
    }

  private:
    std::optional<bool> call(const char* method, Duration timeout) {
        Message call;
        if (sd_bus_message_new_method_call(bus_->bus, &call.m, state_->name.c_str(), kPath, kPlayer, method) <
            0) {
            return std::nullopt;
        }
        Error error;
        Message reply;
        if (sd_bus_call(bus_->bus, call.m, usec(timeout), &error.e, &reply.m) < 0) {
            return std::nullopt;
        }
        return true;
    }

    // Only a picture on this machine counts: a network address is no cover, and nothing is
    // fetched. A file's source names its revision too, so a player that rewrites one file for
    // every track still gets each new picture; it is looked at again at each fetch (one lstat).
    // Inline data is decoded from its text only when the text changed.
    void locate_cover(const std::optional<std::string>& art_url) {
        if (!art_url) {
            cover_.reset();
            located_url_.reset();
            return;
        }
        if (located_url_ == art_url &&
            !ascii_lower(std::string_view(*art_url).substr(0, 5)).starts_with("file:")) {
            return;
        }
        auto location = covers::locate_cover(*art_url);
        cover_ = location ? std::make_shared<const covers::CoverLocation>(std::move(*location)) : nullptr;
        located_url_ = art_url;
    }

    std::shared_ptr<Bus> bus_;
    std::shared_ptr<const PlayerState> state_;
    std::shared_ptr<const covers::CoverLocation> cover_;  // the last fetch's picture, when readable
    std::optional<std::string> located_url_;              // the artUrl cover_ was found from
};

class MprisManager final : public MediaSessionManager {
  public:
    explicit MprisManager(std::shared_ptr<Bus> bus) : bus_(std::move(bus)) {}
    ~MprisManager() override { sd_bus_slot_unref(owner_changes_); }
    MprisManager(const MprisManager&) = delete;
    MprisManager& operator=(const MprisManager&) = delete;

    // Lists the players and reads them all, within `timeout` as a whole: every call goes out at
    // once and the answers are taken as they come, so players that hang cost the deadline once,
    // not a bound each.
    std::optional<std::vector<std::shared_ptr<MediaSession>>> sessions(Duration timeout) override {
        const Instant deadline = clock_.now() + timeout;
        auto names = player_names(timeout);
        if (!names) {
            return std::nullopt;
        }
        const Instant now = clock_.now();
        std::map<std::string, Player> next;
        for (const auto& name : *names) {
            auto it = known_.find(name);
            if (it != known_.end()) {
                it->second.gone_since.reset();
                next.emplace(name, std::move(it->second));
            } else {
                auto state = std::make_shared<PlayerState>(name);
                next.emplace(name, Player{state, std::make_shared<MprisSession>(bus_, state), std::nullopt});
            }
        }
        // A player that dropped its name keeps its tile a little while: one that comes back in that
        // time continues where it was, so a player that comes and goes many times a second does
        // not make every other tile move at every poll.
        for (auto& [name, player] : known_) {
            if (player.session == nullptr || next.contains(name)) {
                continue;
            }
            // Owned until the last change of its owner the bus told of, even if that was a
            // moment ago and it is gone again now.
            auto seen = owned_until_.find(name);
            const Instant last_owned = seen != owned_until_.end() ? seen->second : now;
            if (!player.gone_since || last_owned > *player.gone_since) {
                player.gone_since = last_owned;
            }
            if (now - *player.gone_since < kVanishedKept) {
                next.emplace(name, std::move(player));
            }
        }
        known_ = std::move(next);
        std::erase_if(owned_until_, [&](const auto& entry) { return now - entry.second >= kVanishedKept; });
        if (!refresh(deadline)) {
            return std::nullopt;
        }
        std::vector<std::shared_ptr<MediaSession>> out;
        for (auto& [name, player] : known_) {
            if (player.state->app_id) {
                out.push_back(player.session);
            }
        }
        return out;
    }

  private:
    struct Player {
        std::shared_ptr<PlayerState> state;
        std::shared_ptr<MprisSession> session;
        std::optional<Instant> gone_since;  // when the name was last seen without an owner
    };

    // The questions beside the status, each when its back-off allows.
    void ask_the_rest(const std::shared_ptr<PlayerState>& ref, Instant now) {
        PlayerState& state = *ref;
        if (!state.app_id && !state.desktop_entry_answered) {
            calls_.send_once(ref, OpenCalls::Ask::DesktopEntry);
        }
        if (now >= state.metadata_misses.next_ask) {
            calls_.send_once(ref, OpenCalls::Ask::Metadata);
        }
        if (now >= state.can_previous_misses.next_ask) {
            calls_.send_once(ref, OpenCalls::Ask::CanPrevious);
        }
        if (now >= state.can_next_misses.next_ask) {
            calls_.send_once(ref, OpenCalls::Ask::CanNext);
        }
    }

    bool refresh(Instant deadline) {
        const Instant now = clock_.now();
        calls_.begin_poll([this](const PlayerState& state) {
            auto it = known_.find(state.name);
            return it != known_.end() && it->second.state.get() == &state;
        });
        for (auto& [name, player] : known_) {
            PlayerState& state = *player.state;
            if (player.gone_since) {
                continue;  // nobody to ask
            }
            if (!state.app_id && !state.pid) {
                calls_.send(player.state, OpenCalls::Ask::Pid);  // answered by the bus itself
            }
            if (now >= state.status_misses.next_ask) {
                calls_.send(player.state, OpenCalls::Ask::Status);
            }
            // Only a player that has answered its status is asked the rest now (also when its
            // status is late: a slow player keeps its metadata read); any other, when its status
            // answer comes (calls_.on_status). One that has not answered for 30 s is back to
            // its status read alone.
            if (state.status_answered) {
                ask_the_rest(player.state, now);
            }
        }
        calls_.on_status = [this, now](const std::shared_ptr<PlayerState>& state) {
            ask_the_rest(state, now);
        };
        const bool waited = calls_.wait_until(deadline, clock_);
        calls_.on_status = nullptr;
        if (!waited) {
            return false;
        }
        const Instant end = clock_.now();
        const auto count = [&](PlayerState::Misses& misses, OpenCalls::Outcome outcome) {
            if (outcome == OpenCalls::Outcome::Answered) {
                misses = {};
            } else if (outcome == OpenCalls::Outcome::Missed) {
                if (misses.count++ == 0) {
                    misses.first = end;
                }
                misses.next_ask = end + back_off_after(misses.count);
            }
        };
        for (auto& [name, player] : known_) {
            PlayerState& state = *player.state;
            if (player.gone_since) {
                continue;
            }
            resolve_app_id(state);
            count(state.status_misses, calls_.outcome(state, OpenCalls::Ask::Status));
            const OpenCalls::Outcome metadata = calls_.outcome(state, OpenCalls::Ask::Metadata);
            count(state.metadata_misses, metadata);
            if (metadata == OpenCalls::Outcome::Answered && state.metadata && state.metadata->heavy) {
                state.metadata_misses.next_ask = end + kLongestBackOff;
            }
            count(state.can_previous_misses, calls_.outcome(state, OpenCalls::Ask::CanPrevious));
            count(state.can_next_misses, calls_.outcome(state, OpenCalls::Ask::CanNext));
            if (state.status_misses.count > 0 && end - state.status_misses.first >= kLongestBackOff) {
                state.status.reset();
                state.status_answered = false;
                state.metadata.reset();
                state.can_previous = false;
                state.can_next = false;
            }
        }
        return true;
    }

    // The player's own executable stem joins it with its audio stream; without one (no pid, or a
    // sandbox, which reports pid 2 for everything) its desktop entry, else its bus name.
    static void resolve_app_id(PlayerState& state) {
        if (state.app_id || !state.pid) {
            return;
        }
        if (*state.pid > 2) {
            if (auto exe = posix::process_executable_path(*state.pid)) {
                if (std::string stem = posix::executable_stem(*exe); !stem.empty()) {
                    state.app_id = std::move(stem);
                    return;
                }
            }
        }
        if (!state.desktop_entry_answered) {
            return;  // asked again at the next poll
        }
        state.app_id = state.desktop_entry && !state.desktop_entry->empty() ? *state.desktop_entry
                                                                            : mpris_player_name(state.name);
    }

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
        // Either way the name had an owner up to now (or has one from now on).
        self->owned_until_.insert_or_assign(name, self->clock_.now());
        return 0;
    }

    std::shared_ptr<Bus> bus_;
    SteadyClock clock_;
    std::map<std::string, Player> known_;
    OpenCalls calls_{bus_->bus};
    sd_bus_slot* owner_changes_ = nullptr;
    bool watch_refused_ = false;
    std::optional<std::set<std::string>> watched_;  // the players, once the signals keep them
    std::map<std::string, Instant> owned_until_;    // names whose owner changed lately, and when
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
