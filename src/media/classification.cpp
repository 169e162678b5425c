#include "media/classification.h"

#include <unordered_map>

#include "media/app_identity.h"
#include "media/app_names.h"
#include "media/loudness.h"
#include "media/title_matching.h"
#include "media/window_index.h"

namespace velora {
namespace {

void attach_window(MediaItem& item, const WindowInfo& window) {
    item.window = window.window;
    item.window_rect = window.rect;
}

MediaItem sound_only_entry(const std::string& key, const AudioApp& app, MonitorState& state,
                           platform::WindowSource& shell) {
    MediaItem item;
    item.key = key;
    item.name = app_display_name(app.path, state.name_cache, shell);
    item.exe_path = app.path;
    item.volume = app.volume;
    item.muted = app.muted;
    item.has_volume = true;
    item.controllable = false;
    item.state = PlaybackState::NonMedia;
    return item;
}

}  // namespace

void classify(MonitorState& state, PollFacts facts, platform::Instant now, platform::WindowSource& shell) {
    // Identity of each record is asked once; the window survey and audio map do not change within
    // the poll, so the answer would be the same both times it is needed.
    // Every session and entry asks for its windows and every session for its audio: the survey and
    // the audio map are indexed once, so the poll grows with their sizes, not their product.
    const WindowIndex window_index(facts.windows);
    const AudioAppIndex audio_index(facts.audio_apps);
    std::vector<SessionIdentity> identities;
    identities.reserve(facts.records.size());
    KeySet playing_keys;
    for (const auto& record : facts.records) {
        identities.push_back(session_key(record, window_index, audio_index));
        if (record.playing) {
            playing_keys.insert(identities.back().key);
        }
    }

    const KeySet sustained = update_loudness(state.loudness_history, facts.audio_apps, playing_keys, now);

    std::unordered_map<std::string, MediaItem> result;
    for (const auto& [key, app] : facts.audio_apps) {
        if (sustained.contains(key)) {
            result.insert_or_assign(key, sound_only_entry(key, app, state, shell));
        }
    }

    SessionByKey session_by_key;
    for (std::size_t i = 0; i < facts.records.size(); ++i) {
        const SessionRecord& record = facts.records[i];
        SessionIdentity& identity = identities[i];
        if (!session_by_key.emplace(identity.key, record.session).second) {
            continue;  // an earlier (playing-first) record took this key
        }
        auto app = facts.audio_apps.find(identity.key);
        const bool has_app = app != facts.audio_apps.end();
        const bool sounding = sustained.contains(identity.key);

        MediaItem item;
        item.key = identity.key;
        item.name = identity.exe_path ? app_display_name(*identity.exe_path, state.name_cache, shell)
                                      : aumid_display_name(record.aumid);
        item.title = record.title;
        item.artist = record.artist;
        item.aumid = record.aumid;
        item.exe_path = identity.exe_path;
        item.volume = has_app ? app->second.volume : 0.0F;
        item.muted = has_app && app->second.muted;
        item.has_volume = has_app;
        if (record.playing) {
            item.state = record.video ? PlaybackState::Video : PlaybackState::Audio;
        } else {
            item.state = sounding ? PlaybackState::NonMedia : PlaybackState::Paused;
        }
        item.controllable = item.state != PlaybackState::NonMedia;
        item.can_previous = record.can_previous;
        item.can_next = record.can_next;
        item.cover = record.cover;
        result.insert_or_assign(identity.key, std::move(item));
    }

    MediaSnapshot items;
    items.reserve(result.size());
    // Windows are chosen once every entry's state is known: sound only ranks them without a title.
    for (auto& [key, item] : result) {
        if (const std::optional<WindowInfo> window = window_index.for_item(item)) {
            attach_window(item, *window);
        }
        items.push_back(std::move(item));
    }
    sort_snapshot(items);

    state.items = std::move(items);
    state.audio_apps = std::move(facts.audio_apps);
    state.session_by_key = std::move(session_by_key);
}

}  // namespace velora
