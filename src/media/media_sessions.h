// The session step of a poll: the system's media sessions read into records, with a metadata
// cache and a stable playing-first order.
//
// Every call into a session waits on another process, and a player that stops answering would
// otherwise hold the monitor thread (and with it every later poll and command) forever. Each wait
// is therefore bounded; a time-out is a failure like any other and the backend cancels the call:
//   - first request of the session manager: 3 s (it may have to start the media service);
//   - listing the sessions: 1 s;
//   - reading a session's id or playback info: 0.5 s each (cheap on any healthy player);
//   - a metadata fetch: 1.5 s (a failure is cached like a result, so a hung player costs this at
//     most once per cache period);
//   - a play, pause or toggle command: 1.5 s for the whole command, fallback included; a track skip
//     1.5 s;
//   - a cover: 1.5 s, asked only when the track's picture changed.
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
inline constexpr platform::Duration kSessionListTimeout = std::chrono::seconds(1);
inline constexpr platform::Duration kSessionReadTimeout = std::chrono::milliseconds(500);
inline constexpr platform::Duration kMetadataTimeout = std::chrono::milliseconds(1500);
inline constexpr platform::Duration kCommandTimeout = std::chrono::milliseconds(1500);
inline constexpr platform::Duration kCoverTimeout = std::chrono::milliseconds(1500);
// Metadata fetched this long ago or longer is fetched again.
inline constexpr platform::Duration kMetadataMaxAge = std::chrono::milliseconds(2200);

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
    CoverRef cover;
    platform::Instant fetched_at;
};

// Keyed by lowercase(untrimmed application user model id); the second and later sessions with the
// same id in one listing add "\x1F" and their number, so each session keeps its own metadata.
using MetadataCache = std::unordered_map<std::string, MetadataEntry>;

// What the session step keeps between polls.
struct MediaSessionMemory {
    std::unique_ptr<platform::MediaSessionManager> session_manager;
    MetadataCache metadata_cache;
    CoverCache covers;
};

// Forgets the metadata of every session with this application user model id, so the next poll
// fetches it again (after a track skip the title and cover change at once).
void forget_metadata(MediaSessionMemory& memory, std::string_view aumid);

// One session step: playing records first, otherwise in the system's order.
std::vector<SessionRecord> read_media_sessions(platform::MediaSessionSource& source,
                                               MediaSessionMemory& memory, const platform::Clock& clock);

}  // namespace velora
