// The system's media sessions as raw facts: which sessions exist, what each reports, and the play,
// pause and toggle commands. Filtering, metadata caching and ordering are core logic over these.
//
// Every operation may wait on another process (a player, the media service, the session bus). A
// player that never answers must not hold the monitor thread, so each operation takes a `timeout`
// and returns within it: on time-out the backend cancels what it started and reports failure, the
// same value as any other failure. The core picks the bounds (see media/media_sessions.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/clock.h"

namespace velora::platform {

// Numbered like the Windows Runtime enumeration; backends without some states never report them.
enum class MediaPlaybackStatus : int {
    Closed = 0,
    Opened = 1,
    Changing = 2,
    Stopped = 3,
    Playing = 4,
    Paused = 5,
};

enum class MediaPlaybackType : int {
    Unknown = 0,
    Music = 1,
    Video = 2,
    Image = 3,
};

struct MediaPlaybackInfo {
    MediaPlaybackStatus status = MediaPlaybackStatus::Closed;
    // Absent when the session does not say or the read failed.
    std::optional<MediaPlaybackType> type;
    // Whether the session offers a skip to the previous or the next track now; false when it does
    // not say or the read failed.
    bool can_previous = false;
    bool can_next = false;
};

// What a metadata fetch gave; each field is absent when that one read failed, so a failed title
// read still leaves the artist. Texts are UTF-8, untrimmed. The album artist stands in for an
// artist that is absent or empty once trimmed, and is read only then.
struct MediaMetadata {
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> album_artist;
    // Names the track's cover picture: the same text always means the same picture, so a cover is
    // decoded once per change. Absent when the track has none that may be read (a picture that
    // would have to be fetched over the network counts as none).
    std::optional<std::string> cover_source = std::nullopt;
};

// Covers are decoded into squares no larger than this on a side: the card's cover drawn at
// scale 2. Smaller drawn copies are made from it.
inline constexpr int kCoverEdgePixels = 80;

// A fetch in flight: metadata, or a cover. The monitor looks at it in short waits across polls, so
// that a player that is slow to answer, or a picture that is slow to read, holds neither the poll
// nor the commands queued behind it. Destroying an unfinished fetch cancels it (or, for work that
// cannot be stopped, leaves its result unread).
template <typename T>
class PendingFetchOf {
  public:
    virtual ~PendingFetchOf() = default;

    // Waits at most `wait` (zero only looks). Empty while the fetch is still running; once it has
    // ended, its outcome: the value, or none when the fetch failed.
    virtual std::optional<std::optional<T>> wait(Duration wait) = 0;
};

// A fetch that had already ended when it was handed out.
template <typename T>
class FinishedFetchOf final : public PendingFetchOf<T> {
  public:
    explicit FinishedFetchOf(std::optional<T> outcome) : outcome_(std::move(outcome)) {}
    std::optional<std::optional<T>> wait(Duration) override { return outcome_; }

  private:
    std::optional<T> outcome_;
};

using PendingMetadata = PendingFetchOf<MediaMetadata>;
using FinishedMetadata = FinishedFetchOf<MediaMetadata>;
using PendingCover = PendingFetchOf<Bitmap>;
using FinishedCover = FinishedFetchOf<Bitmap>;

// One media session. Owned by the monitor thread and used only from it.
class MediaSession {
  public:
    virtual ~MediaSession() = default;

    // The session's application user model id (MPRIS: the player's bus name suffix or desktop
    // entry), letter case kept, untrimmed. None when the read failed.
    virtual std::optional<std::string> source_app_user_model_id(Duration timeout) = 0;
    // None when the status could not be read.
    virtual std::optional<MediaPlaybackInfo> playback_info(Duration timeout) = 0;
    // None when the fetch as a whole failed or timed out.
    virtual std::optional<MediaMetadata> fetch_metadata(Duration timeout) = 0;
    // Starts a fetch and returns without waiting for it. The caller gives up on it (destroys it)
    // once `limit` has passed. Backends whose fetch cannot be split keep this default, which
    // fetches at once within `limit`.
    virtual std::unique_ptr<PendingMetadata> start_metadata_fetch(Duration limit) {
        return std::make_unique<FinishedMetadata>(fetch_metadata(limit));
    }

    // The player's boolean answer; none when the call failed, gave no operation or timed out.
    virtual std::optional<bool> try_play(Duration timeout) = 0;
    virtual std::optional<bool> try_pause(Duration timeout) = 0;
    virtual std::optional<bool> try_toggle_play_pause(Duration timeout) = 0;
    virtual std::optional<bool> try_skip_previous(Duration timeout) = 0;
    virtual std::optional<bool> try_skip_next(Duration timeout) = 0;

    // The picture named by the last metadata fetch's cover_source: decoded, cut to its centred
    // square and scaled down to at most `edge_px` on a side (premultiplied). None when there is
    // none, it cannot be had within the bound, or it fails the size checks.
    virtual std::optional<Bitmap> fetch_cover(int edge_px, Duration timeout) = 0;
    // The same, started without waiting for it (the cover the last metadata fetch named, as at
    // this call); given up once `limit` has passed. Null when the backend cannot start one now
    // (its workers are all busy): the caller asks again at a later poll, within the same `limit`.
    // The default reads it at once within `limit`.
    virtual std::unique_ptr<PendingCover> start_cover_fetch(int edge_px, Duration limit) {
        return std::make_unique<FinishedCover>(fetch_cover(edge_px, limit));
    }
};

// The session manager once obtained; kept across polls until listing fails.
class MediaSessionManager {
  public:
    virtual ~MediaSessionManager() = default;

    // The current sessions in the system's order. None when listing failed (the caller then drops
    // the manager and requests a new one next time). A list whose size could not be read is an
    // empty list, not a failure.
    virtual std::optional<std::vector<std::shared_ptr<MediaSession>>> sessions(Duration timeout) = 0;
};

// A manager request in flight, looked at in short waits across polls like a metadata fetch, so
// that a media service slow to answer holds neither the poll (and the sound sessions read with
// it) nor the commands queued behind it. Destroying an unfinished request cancels it.
class PendingManager {
  public:
    virtual ~PendingManager() = default;

    // Waits at most `wait` (zero only looks). Empty while the request is still running; once it
    // has ended, the manager, or null when the request failed.
    virtual std::optional<std::unique_ptr<MediaSessionManager>> wait(Duration wait) = 0;
};

// A request that had already ended when it was handed out.
class FinishedManager final : public PendingManager {
  public:
    explicit FinishedManager(std::unique_ptr<MediaSessionManager> manager) : manager_(std::move(manager)) {}
    std::optional<std::unique_ptr<MediaSessionManager>> wait(Duration) override {
        return std::move(manager_);
    }

  private:
    std::unique_ptr<MediaSessionManager> manager_;
};

class MediaSessionSource {
  public:
    virtual ~MediaSessionSource() = default;

    // Obtains the manager; null when the service is missing, refuses, or does not answer in time.
    virtual std::unique_ptr<MediaSessionManager> request_manager(Duration timeout) = 0;
    // Starts a request and returns without waiting for it. The caller gives up on it (destroys it)
    // once `limit` has passed. Backends whose request cannot be split keep this default, which
    // requests at once within `limit`.
    virtual std::unique_ptr<PendingManager> start_manager_request(Duration limit) {
        return std::make_unique<FinishedManager>(request_manager(limit));
    }
};

}  // namespace velora::platform
