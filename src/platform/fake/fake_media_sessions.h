// Scriptable media sessions. Tests set the public fields; a `hung` session never completes any
// operation: it spends the whole timeout (reported through `elapse`, which tests bind to their
// clock) and fails, the way a player that stopped answering behaves.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media_session_source.h"

namespace velora::platform::fake {

// Called with the time an operation spent waiting; tests advance their ManualClock with it.
using ElapseHook = std::function<void(Duration)>;

class FakeMediaSession final : public MediaSession {
  public:
    std::optional<std::string> aumid;
    std::optional<MediaPlaybackInfo> info;
    std::optional<MediaMetadata> metadata;
    std::optional<bool> play_result = true;
    std::optional<bool> pause_result = true;
    std::optional<bool> toggle_result = true;
    std::optional<bool> previous_result = true;
    std::optional<bool> next_result = true;
    // What fetch_cover hands out; none means the session has no readable cover.
    std::optional<Bitmap> cover;
    bool hung = false;
    // Only the metadata fetch hangs; status reads and commands answer.
    bool metadata_hung = false;
    // Only the cover hangs.
    bool cover_hung = false;
    // When set, start_cover_fetch hands out an unfinished fetch that ends at this look (never
    // while cover_hung); each look before that spends the whole wait it was given.
    std::optional<int> cover_looks_to_end;
    // start_cover_fetch hands out no fetch this many times first, as a backend whose workers are
    // all busy.
    int cover_busy_starts = 0;
    ElapseHook elapse;

    int metadata_fetches = 0;
    int play_calls = 0;
    int pause_calls = 0;
    int toggle_calls = 0;
    int previous_calls = 0;
    int next_calls = 0;
    int cover_fetches = 0;
    int last_cover_edge = 0;
    int cover_fetches_dropped = 0;  // split fetches destroyed before they ended
    std::vector<Duration> cover_waits;
    // The timeouts passed, in call order, so tests can check every wait was bounded.
    std::vector<Duration> timeouts;

    FakeMediaSession() = default;
    FakeMediaSession(std::string id, MediaPlaybackStatus status,
                     MediaPlaybackType type = MediaPlaybackType::Music, std::string title = {},
                     std::string artist = {});

    std::optional<std::string> source_app_user_model_id(Duration timeout) override;
    std::optional<MediaPlaybackInfo> playback_info(Duration timeout) override;
    std::optional<MediaMetadata> fetch_metadata(Duration timeout) override;
    std::optional<bool> try_play(Duration timeout) override;
    std::optional<bool> try_pause(Duration timeout) override;
    std::optional<bool> try_toggle_play_pause(Duration timeout) override;
    std::optional<bool> try_skip_previous(Duration timeout) override;
    std::optional<bool> try_skip_next(Duration timeout) override;
    std::optional<Bitmap> fetch_cover(int edge_px, Duration timeout) override;
    std::unique_ptr<PendingCover> start_cover_fetch(int edge_px, Duration limit) override;

  private:
    // True when the call may answer; false after spending the timeout of a hung session.
    bool answer(Duration timeout, bool hangs);
};

class FakeMediaSessionSource final : public MediaSessionSource {
  public:
    std::vector<std::shared_ptr<FakeMediaSession>> sessions;
    bool manager_available = true;
    bool manager_hung = false;
    // Listings that fail before listing works again.
    int listing_failures = 0;
    ElapseHook elapse;

    int manager_requests = 0;
    int listings = 0;

    std::shared_ptr<FakeMediaSession> add(std::string id, MediaPlaybackStatus status,
                                          MediaPlaybackType type = MediaPlaybackType::Music,
                                          std::string title = {}, std::string artist = {});

    std::unique_ptr<MediaSessionManager> request_manager(Duration timeout) override;
};

}  // namespace velora::platform::fake
