/*
 * Plays media sessions from fields that a test sets. The source hands out a FakeManager, which
 * lists the source's own session objects rather than copies, so a change to a session shows at
 * once. Plain session calls record themselves and go through answer(), which either lets the
 * scripted value out or spends the timeout through the elapse hook and yields nothing. A cover can
 * also be fetched in several looks, and that fetch reports back into its session's counters.
 */
#include "platform/fake/fake_media_sessions.h"

namespace velora::platform::fake {
namespace {

// A cover fetch split across looks, for FakeMediaSession::cover_looks_to_end.
class SplitCoverFetch final : public PendingCover {
  public:
    // The session is held by reference and must outlive the fetch, whose destructor may still
    // write to it. The picture is fixed here, so a cover set later does not reach a fetch already
    // started.
    SplitCoverFetch(FakeMediaSession& owner, std::optional<Bitmap> picture)
        : owner_(owner), picture_(std::move(picture)) {}
    ~SplitCoverFetch() override {
        if (!ended_) {
            ++owner_.cover_fetches_dropped;
        }
    }
    // A copy would run the destructor a second time and count one dropped fetch twice.
    SplitCoverFetch(const SplitCoverFetch&) = delete;
    SplitCoverFetch& operator=(const SplitCoverFetch&) = delete;

    std::optional<std::optional<Bitmap>> wait(Duration wait) override {
        owner_.cover_waits.push_back(wait);
        // The hang is tested first, so looks made while cover_hung is set are not counted. With
        // cover_looks_to_end at 3, looks one and two spend their wait and return nothing, and the
        // third ends the fetch.
        if (!owner_.cover_hung && ++looks_ >= owner_.cover_looks_to_end.value_or(1)) {
            ended_ = true;
            // The outer optional says that the fetch has ended, the inner one whether it found a
            // picture, so an empty picture_ still ends it.
            return picture_;
        }
        if (owner_.elapse) {
            owner_.elapse(wait);
        }
        return std::nullopt;
    }

  private:
    FakeMediaSession& owner_;
    std::optional<Bitmap> picture_;
    int looks_ = 0;
    bool ended_ = false;
};

class FakeManager final : public MediaSessionManager {
  public:
    explicit FakeManager(FakeMediaSessionSource& source) : source_(source) {}

    std::optional<std::vector<std::shared_ptr<MediaSession>>> sessions(Duration) override {
        ++source_.listings;
        if (source_.listing_failures > 0) {
            --source_.listing_failures;
            return std::nullopt;
        }
        std::vector<std::shared_ptr<MediaSession>> out;
        for (const auto& session : source_.sessions) {
            // Covers sessions put into the list without add(), or added before the source had a
            // hook. A hook the session already has is kept.
            if (!session->elapse) {
                session->elapse = source_.elapse;
            }
            out.push_back(session);
        }
        return out;
    }

  private:
    FakeMediaSessionSource& source_;
};

}  // namespace

FakeMediaSession::FakeMediaSession(std::string id, MediaPlaybackStatus status, MediaPlaybackType type,
                                   std::string title, std::string artist)
    : aumid(std::move(id)),
      info(MediaPlaybackInfo{status, type}),
      metadata(MediaMetadata{std::move(title), std::move(artist), std::string{}}) {}

bool FakeMediaSession::answer(Duration timeout, bool hangs) {
    // Recorded before the hang is decided, so the timeouts of hung calls are listed too.
    timeouts.push_back(timeout);
    if (!hangs) {
        return true;
    }
    if (elapse) {
        elapse(timeout);
    }
    return false;
}

std::optional<std::string> FakeMediaSession::source_app_user_model_id(Duration timeout) {
    return answer(timeout, hung) ? aumid : std::nullopt;
}

std::optional<MediaPlaybackInfo> FakeMediaSession::playback_info(Duration timeout) {
    return answer(timeout, hung) ? info : std::nullopt;
}

std::optional<MediaMetadata> FakeMediaSession::fetch_metadata(Duration timeout) {
    ++metadata_fetches;
    return answer(timeout, hung || metadata_hung) ? metadata : std::nullopt;
}

std::optional<bool> FakeMediaSession::try_play(Duration timeout) {
    ++play_calls;
    return answer(timeout, hung) ? play_result : std::nullopt;
}

std::optional<bool> FakeMediaSession::try_pause(Duration timeout) {
    ++pause_calls;
    return answer(timeout, hung) ? pause_result : std::nullopt;
}

std::optional<bool> FakeMediaSession::try_toggle_play_pause(Duration timeout) {
    ++toggle_calls;
    return answer(timeout, hung) ? toggle_result : std::nullopt;
}

std::optional<bool> FakeMediaSession::try_skip_previous(Duration timeout) {
    ++previous_calls;
    return answer(timeout, hung) ? previous_result : std::nullopt;
}

std::optional<bool> FakeMediaSession::try_skip_next(Duration timeout) {
    ++next_calls;
    return answer(timeout, hung) ? next_result : std::nullopt;
}

std::optional<Bitmap> FakeMediaSession::fetch_cover(int edge_px, Duration timeout) {
    ++cover_fetches;
    last_cover_edge = edge_px;
    return answer(timeout, hung || cover_hung) ? cover : std::nullopt;
}

std::unique_ptr<PendingCover> FakeMediaSession::start_cover_fetch(int edge_px, Duration limit) {
    // A busy start records its limit but does not count as a cover fetch.
    if (cover_busy_starts > 0) {
        --cover_busy_starts;
        timeouts.push_back(limit);
        return nullptr;
    }
    if (!cover_looks_to_end) {
        return MediaSession::start_cover_fetch(edge_px, limit);
    }
    // The split path bypasses fetch_cover() and answer(), so it does their recording itself.
    ++cover_fetches;
    last_cover_edge = edge_px;
    timeouts.push_back(limit);
    return std::make_unique<SplitCoverFetch>(*this, cover);
}

std::shared_ptr<FakeMediaSession> FakeMediaSessionSource::add(std::string id, MediaPlaybackStatus status,
                                                              MediaPlaybackType type, std::string title,
                                                              std::string artist) {
    auto session =
        std::make_shared<FakeMediaSession>(std::move(id), status, type, std::move(title), std::move(artist));
    session->elapse = elapse;
    sessions.push_back(session);
    return session;
}

std::unique_ptr<MediaSessionManager> FakeMediaSessionSource::request_manager(Duration timeout) {
    ++manager_requests;
    // A hung manager spends the timeout, while an unavailable one fails at once without moving the
    // clock. With both set, the hang wins.
    if (manager_hung) {
        if (elapse) {
            elapse(timeout);
        }
        return nullptr;
    }
    if (!manager_available) {
        return nullptr;
    }
    // The manager keeps a reference to this source, so the source must outlive it.
    return std::make_unique<FakeManager>(*this);
}

}  // namespace velora::platform::fake
