#include "media/media_sessions.h"

#include <algorithm>
#include <unordered_set>

#include "text/case.h"
#include "text/classes.h"

namespace velora {
namespace {

std::string trimmed(const std::optional<std::string>& text) {
    return text ? std::string(trim(*text)) : std::string{};
}

MetadataEntry metadata_entry(std::optional<platform::MediaMetadata> metadata, platform::Instant now) {
    MetadataEntry entry;
    if (metadata) {
        entry.title = trimmed(metadata->title);
        entry.artist = trimmed(metadata->artist);
        if (entry.artist.empty()) {
            entry.artist = trimmed(metadata->album_artist);
        }
        if (metadata->cover_source && !metadata->cover_source->empty()) {
            entry.cover_source = std::move(metadata->cover_source);
        }
    }
    entry.fetched_at = now;
    return entry;
}

// Starts the key's fetch when none is running and looks at it within what is left of this poll's
// wait. The entry once the fetch has ended (or was given up after its bound); none while it runs.
std::optional<MetadataEntry> advance_fetch(platform::MediaSession& session, const std::string& key,
                                           MediaSessionMemory& memory, const platform::Clock& clock,
                                           platform::Duration& wait_left) {
    PendingFetch& pending = memory.pending_fetches[key];
    if (!pending.fetch) {
        pending.started = clock.now();
        pending.fetch = session.start_metadata_fetch(kMetadataTimeout);
    }
    std::optional<std::optional<platform::MediaMetadata>> outcome;
    if (pending.fetch) {
        const platform::Instant looked = clock.now();
        const platform::Duration until_bound = pending.started + kMetadataTimeout - looked;
        outcome = pending.fetch->wait(std::max(std::min(wait_left, until_bound), platform::Duration::zero()));
        wait_left -= clock.now() - looked;
        if (!outcome && clock.now() - pending.started < kMetadataTimeout) {
            return std::nullopt;
        }
    }
    // Ended, failed to start, or given up: a failure is cached like a result. Dropping the
    // pending fetch cancels one that is still running.
    memory.pending_fetches.erase(key);
    return metadata_entry(outcome ? *outcome : std::nullopt, clock.now());
}

// Starts a manager request when none is running and looks at it for this poll's share. True once
// the manager is there; a request that failed or outlasted its bound is dropped (which cancels
// it), and the next poll asks again.
bool advance_manager_request(platform::MediaSessionSource& source, MediaSessionMemory& memory,
                             const platform::Clock& clock) {
    if (!memory.pending_manager) {
        memory.manager_requested = clock.now();
        memory.pending_manager = source.start_manager_request(kManagerRequestTimeout);
        if (!memory.pending_manager) {
            return false;
        }
    }
    const platform::Duration until_bound = memory.manager_requested + kManagerRequestTimeout - clock.now();
    auto outcome = memory.pending_manager->wait(
        std::max(std::min(kManagerWaitPerPoll, until_bound), platform::Duration::zero()));
    if (!outcome && clock.now() - memory.manager_requested < kManagerRequestTimeout) {
        return false;
    }
    memory.pending_manager.reset();
    if (outcome) {
        memory.session_manager = std::move(*outcome);
    }
    return memory.session_manager != nullptr;
}

// A fresh entry's picture. One whose name did not change is kept as it is, so the poll decodes a
// picture only when the track's picture changed; a kept one (the player went back a track) comes
// from the cache; otherwise a fetch starts and, until it ends, the entry shows the picture it
// showed before.
void take_cover(platform::MediaSession& session, const std::string& key, MetadataEntry& fresh,
                const MetadataEntry* previous, MediaSessionMemory& memory, const platform::Clock& clock) {
    if (previous != nullptr && previous->cover_source == fresh.cover_source) {
        fresh.cover = previous->cover;
        return;
    }
    auto pending = memory.pending_covers.find(key);
    if (!fresh.cover_source) {
        if (pending != memory.pending_covers.end()) {
            memory.pending_covers.erase(pending);
        }
        return;
    }
    if (std::optional<CoverRef> kept = memory.covers.find(*fresh.cover_source)) {
        fresh.cover = *kept;
        if (pending != memory.pending_covers.end()) {
            memory.pending_covers.erase(pending);
        }
        return;
    }
    fresh.cover = previous != nullptr ? previous->cover : nullptr;
    if (pending != memory.pending_covers.end() && pending->second.source == *fresh.cover_source) {
        return;  // already on its way
    }
    // Replaces (and so cancels) a fetch for the picture of a track that is no longer playing.
    PendingCoverFetch& started = memory.pending_covers[key];
    started.source = *fresh.cover_source;
    started.started = clock.now();
    started.fetch =
        session.start_cover_fetch(platform::kCoverEdgePixels, kCoverTimeout);  // null: asked again
}

// Looks at the key's cover fetch, if one runs, within what is left of this poll's wait (one the
// backend could not start yet is asked for again). Once it has ended (or was given up after its
// bound) its outcome is kept by the picture's name, a failure too, and goes to the entry if the
// entry still names that picture.
void advance_cover(platform::MediaSession& session, const std::string& key, MediaSessionMemory& memory,
                   const platform::Clock& clock, platform::Duration& wait_left) {
    auto it = memory.pending_covers.find(key);
    if (it == memory.pending_covers.end()) {
        return;
    }
    PendingCoverFetch& pending = it->second;
    if (!pending.fetch) {
        pending.fetch = session.start_cover_fetch(platform::kCoverEdgePixels,
                                                  pending.started + kCoverTimeout - clock.now());
        if (!pending.fetch && clock.now() - pending.started < kCoverTimeout) {
            return;
        }
    }
    std::optional<std::optional<platform::Bitmap>> outcome;
    if (pending.fetch) {
        const platform::Instant looked = clock.now();
        const platform::Duration until_bound = pending.started + kCoverTimeout - looked;
        outcome = pending.fetch->wait(std::max(std::min(wait_left, until_bound), platform::Duration::zero()));
        wait_left -= clock.now() - looked;
        if (!outcome && clock.now() - pending.started < kCoverTimeout) {
            return;
        }
    }
    const CoverRef cover = memory.covers.put(pending.source, outcome ? *outcome : std::nullopt);
    auto entry = memory.metadata_cache.find(key);
    if (entry != memory.metadata_cache.end() && entry->second.cover_source == pending.source) {
        entry->second.cover = cover;
    }
    memory.pending_covers.erase(it);
}

}  // namespace

std::vector<SessionRecord> read_media_sessions(platform::MediaSessionSource& source,
                                               MediaSessionMemory& memory, const platform::Clock& clock) {
    std::vector<SessionRecord> records;
    if (!memory.session_manager && !advance_manager_request(source, memory, clock)) {
        return records;
    }
    auto sessions = memory.session_manager->sessions(kSessionListTimeout);
    if (!sessions) {
        memory.session_manager.reset();
        return records;
    }

    std::unordered_set<std::string> seen;
    std::unordered_map<std::string, int> occurrences;
    platform::Duration wait_left = kMetadataWaitPerPoll;
    for (const auto& session : *sessions) {
        if (!session) {
            continue;
        }
        auto id = session->source_app_user_model_id(kSessionReadTimeout);
        if (!id || trim(*id).empty()) {
            continue;
        }
        auto info = session->playback_info(kSessionReadTimeout);
        if (!info || (info->status != platform::MediaPlaybackStatus::Playing &&
                      info->status != platform::MediaPlaybackStatus::Paused)) {
            continue;
        }
        // Several sessions of one application (two browser tabs) share an id; each keeps its own
        // entry, or the playing tab would show the paused tab's title until the entry expires.
        std::string cache_key = to_lower(*id);
        if (int n = occurrences[cache_key]++; n > 0) {
            cache_key += '\x1F';
            cache_key += std::to_string(n);
        }
        seen.insert(cache_key);

        auto cached = memory.metadata_cache.find(cache_key);
        if (cached == memory.metadata_cache.end() || cached->second.stale ||
            clock.now() - cached->second.fetched_at >= kMetadataMaxAge) {
            // While a new fetch runs, the record keeps the metadata it had (none for a new session).
            if (auto fresh = advance_fetch(*session, cache_key, memory, clock, wait_left)) {
                const MetadataEntry* previous =
                    cached == memory.metadata_cache.end() ? nullptr : &cached->second;
                take_cover(*session, cache_key, *fresh, previous, memory, clock);
                cached = memory.metadata_cache.insert_or_assign(cache_key, std::move(*fresh)).first;
            }
        }

        advance_cover(*session, cache_key, memory, clock, wait_left);

        SessionRecord record;
        record.aumid = std::move(*id);
        if (cached != memory.metadata_cache.end()) {
            record.title = cached->second.title;
            record.artist = cached->second.artist;
            record.cover = cached->second.cover;
        }
        record.session = session;
        record.playing = info->status == platform::MediaPlaybackStatus::Playing;
        record.video = info->type == platform::MediaPlaybackType::Video;
        record.can_previous = info->can_previous;
        record.can_next = info->can_next;
        records.push_back(std::move(record));
    }

    std::erase_if(memory.metadata_cache, [&seen](const auto& entry) { return !seen.contains(entry.first); });
    std::erase_if(memory.pending_fetches, [&seen](const auto& entry) { return !seen.contains(entry.first); });
    std::erase_if(memory.pending_covers, [&seen](const auto& entry) { return !seen.contains(entry.first); });
    std::stable_partition(records.begin(), records.end(), [](const SessionRecord& r) { return r.playing; });
    return records;
}

void forget_metadata(MediaSessionMemory& memory, std::string_view aumid) {
    const std::string key = to_lower(aumid);
    const auto of_the_id = [&key](const std::string& k) {
        return k == key || (k.size() > key.size() && k.starts_with(key) && k[key.size()] == '\x1F');
    };
    for (auto& [k, entry] : memory.metadata_cache) {
        if (of_the_id(k)) {
            entry.stale = true;
        }
    }
    std::erase_if(memory.pending_fetches, [&](const auto& entry) { return of_the_id(entry.first); });
}

}  // namespace velora
