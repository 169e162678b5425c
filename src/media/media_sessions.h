// The session step of a poll: the system's media sessions read into records, with a metadata
// cache and a stable playing-first order.
//
// Every call into a session waits on another process, and a player that stops answering would
// otherwise hold the monitor thread (and with it every later poll and command) forever. Each wait
// is therefore bounded; a time-out is a failure like any other and the backend cancels the call:
//   - a request of the session manager: 3 s from its start (it may have to start the media
//     service). Like a metadata fetch it is looked at for at most 100 ms a poll and left running
//     in between, so a service that never answers costs each poll that much and no more, and is
//     cancelled and asked again once its 3 s are up;
//   - listing the sessions: 0.5 s. A backend that reads every session's state while listing
//     (MPRIS: all players asked at once) keeps those reads within it too, so however many players
//     hang, the session step of a poll ends within this one deadline and a command waits no longer;
//   - reading a session's id or playback info: 0.5 s each (cheap on any healthy player);
//   - a metadata fetch: 1.5 s from its start (a failure is cached like a result, so a hung player
//     is asked again only once per cache period). A fetch is not waited for in one piece: each
//     poll looks at its fetches for at most 100 ms in all and leaves the unfinished ones running
//     for the next poll, so a slow player neither stretches the poll period nor holds a press on
//     another tile behind it;
//   - a play, pause or toggle command: 1.5 s for the whole command, fallback included; a track skip
//     1.5 s;
//   - a cover: 1.5 s from its start, asked only when the track's picture changed and looked at
//     within the same 100 ms a poll gives its metadata fetches (a failure is remembered per
//     picture, so a picture that cannot be had is not asked for again). Until the new picture is
//     there the entry keeps the one it showed, so a new track's cover replaces the old one
//     without a blank square between them.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/cover_cache.h"
#include "platform/clock.h"
#include "platform/media_session_source.h"

namespace velora {

inline constexpr platform::Duration kManagerRequestTimeout = std::chrono::seconds(3);
inline constexpr platform::Duration kSessionListTimeout = std::chrono::milliseconds(500);
inline constexpr platform::Duration kSessionReadTimeout = std::chrono::milliseconds(500);
inline constexpr platform::Duration kMetadataTimeout = std::chrono::milliseconds(1500);
inline constexpr platform::Duration kCommandTimeout = std::chrono::milliseconds(1500);
inline constexpr platform::Duration kCoverTimeout = std::chrono::milliseconds(1500);
// Metadata fetched this long ago or longer is fetched again.
inline constexpr platform::Duration kMetadataMaxAge = std::chrono::milliseconds(2200);
// The longest one poll waits for metadata fetches, all sessions together.
inline constexpr platform::Duration kMetadataWaitPerPoll = std::chrono::milliseconds(100);
// The longest one poll waits for a manager request that is still running.
inline constexpr platform::Duration kManagerWaitPerPoll = std::chrono::milliseconds(100);

struct SessionRecord {
    std::string aumid;   // letter case kept, untrimmed
    std::string title;   // trimmed
    std::string artist;  // trimmed; the album artist when the artist is empty
    std::shared_ptr<platform::MediaSession> session;
    bool playing = false;
    bool video = false;
    bool can_previous = false;
    bool can_next = false;
    CoverRef cover;
};

struct MetadataEntry {
    std::string title;
    std::string artist;
    std::optional<std::string> cover_source;
    // The picture shown: cover_source's once it has been had, until then the one shown before.
    CoverRef cover;
    platform::Instant fetched_at;
    // Due for a new fetch whatever its age (the track was skipped).
    bool stale = false;
};

// Keyed by lowercase(untrimmed application user model id); the second and later sessions with the
// same id in one listing add "\x1F" and their number, so each session keeps its own metadata.
using MetadataCache = std::unordered_map<std::string, MetadataEntry>;

// A metadata fetch that outlasted its poll, under the cache key it will fill.
struct PendingFetch {
    std::unique_ptr<platform::PendingMetadata> fetch;
    platform::Instant started;
};

// A cover fetch that outlasted its poll, under the cache key of the entry it will fill, with the
// picture's name it was started for.
struct PendingCoverFetch {
    std::unique_ptr<platform::PendingCover> fetch;
    std::string source;
    platform::Instant started;
};

// What the session step keeps between polls.
struct MediaSessionMemory {
    std::unique_ptr<platform::MediaSessionManager> session_manager;
    // A manager request that outlasted its poll, and when it started.
    std::unique_ptr<platform::PendingManager> pending_manager;
    platform::Instant manager_requested;
    MetadataCache metadata_cache;
    std::unordered_map<std::string, PendingFetch> pending_fetches;
    std::unordered_map<std::string, PendingCoverFetch> pending_covers;
    CoverCache covers;
};

// Makes the metadata of every session with this application user model id due, so the next poll
// fetches it again (after a track skip the title and cover change at once). A fetch already
// running was started before the change and is dropped; the entries keep what they show until
// the new answer comes.
void forget_metadata(MediaSessionMemory& memory, std::string_view aumid);

// One session step: playing records first, otherwise in the system's order.
std::vector<SessionRecord> read_media_sessions(platform::MediaSessionSource& source,
                                               MediaSessionMemory& memory, const platform::Clock& clock);

}  // namespace velora
