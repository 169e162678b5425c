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

// `previous` is the entry this fetch replaces, if any: a cover whose source did not change is
// kept as it is, so the poll decodes a picture only when the track's picture changed.
MetadataEntry fetch_metadata(platform::MediaSession& session, const MetadataEntry* previous,
                             CoverCache& covers, const platform::Clock& clock) {
    MetadataEntry entry;
    if (auto metadata = session.fetch_metadata(kMetadataTimeout)) {
        entry.title = trimmed(metadata->title);
        entry.artist = trimmed(metadata->artist);
        if (entry.artist.empty()) {
            entry.artist = trimmed(metadata->album_artist);
        }
        if (metadata->cover_source && !metadata->cover_source->empty()) {
            entry.cover_source = std::move(metadata->cover_source);
        }
    }
    if (entry.cover_source) {
        if (previous != nullptr && previous->cover_source == entry.cover_source) {
            entry.cover = previous->cover;
        } else {
            entry.cover = covers.get(*entry.cover_source, [&session] {
                return session.fetch_cover(platform::kCoverEdgePixels, kCoverTimeout);
            });
        }
    }
    entry.fetched_at = clock.now();
    return entry;
}

}  // namespace

std::vector<SessionRecord> read_media_sessions(platform::MediaSessionSource& source,
                                               MediaSessionMemory& memory, const platform::Clock& clock) {
    std::vector<SessionRecord> records;
    if (!memory.session_manager) {
        memory.session_manager = source.request_manager(kManagerRequestTimeout);
        if (!memory.session_manager) {
            return records;
        }
    }
    auto sessions = memory.session_manager->sessions(kSessionListTimeout);
    if (!sessions) {
        memory.session_manager.reset();
        return records;
    }

    std::unordered_set<std::string> seen;
    std::unordered_map<std::string, int> occurrences;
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
        if (cached == memory.metadata_cache.end() ||
            clock.now() - cached->second.fetched_at >= kMetadataMaxAge) {
            const MetadataEntry* previous =
                cached == memory.metadata_cache.end() ? nullptr : &cached->second;
            MetadataEntry fresh = fetch_metadata(*session, previous, memory.covers, clock);
            cached = memory.metadata_cache.insert_or_assign(cache_key, std::move(fresh)).first;
        }

        SessionRecord record;
        record.aumid = std::move(*id);
        record.title = cached->second.title;
        record.artist = cached->second.artist;
        record.session = session;
        record.playing = info->status == platform::MediaPlaybackStatus::Playing;
        record.video = info->type == platform::MediaPlaybackType::Video;
        record.can_previous = info->can_previous;
        record.can_next = info->can_next;
        record.cover = cached->second.cover;
        records.push_back(std::move(record));
    }

    std::erase_if(memory.metadata_cache, [&seen](const auto& entry) { return !seen.contains(entry.first); });
    std::stable_partition(records.begin(), records.end(), [](const SessionRecord& r) { return r.playing; });
    return records;
}

void forget_metadata(MediaSessionMemory& memory, std::string_view aumid) {
    const std::string key = to_lower(aumid);
    std::erase_if(memory.metadata_cache, [&key](const auto& entry) {
        const std::string& k = entry.first;
        return k == key || (k.size() > key.size() && k.starts_with(key) && k[key.size()] == '\x1F');
    });
}

}  // namespace velora
