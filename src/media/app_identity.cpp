/*
 * Ties a media session to an executable, so that it shares a key with that executable's audio.
 * Both session_key overloads look for a matching window first and, failing that, for an audio
 * application named by the session's id; identity_from turns the find into the key. One overload
 * walks the window list and the audio map, the other asks indexes built beforehand. The AudioApp
 * pointers returned here point into the caller's map and must not outlive it.
 */
#include "media/app_identity.h"

#include "media/title_matching.h"
#include "text/case.h"
#include "text/classes.h"

namespace velora {
namespace {

// The executable stem an id names, lower-cased; none for an empty or packaged ("family!app") id.
std::optional<std::string> stem_named_by(std::string_view id) {
    std::string wanted = to_lower(trim(id));
    if (wanted.empty() || wanted.find('!') != std::string::npos) {
        return std::nullopt;
    }
    // Lower-casing came first, so "Player.EXE" and "player" both give "player".
    if (wanted.size() >= 4 && wanted.ends_with(".exe")) {
        wanted.resize(wanted.size() - 4);
    }
    if (wanted.empty()) {
        return std::nullopt;  // ".exe" alone names nothing
    }
    return wanted;
}

// The window outranks the audio application as the source of the path; with a path from neither,
// the key comes from the session's id.
SessionIdentity identity_from(const SessionRecord& record, std::optional<WindowInfo> window, const AudioApp* app) {
    SessionIdentity out;
    out.window = std::move(window);
    if (out.window) {
        out.exe_path = out.window->exe_path;
    } else if (app != nullptr) {
        out.exe_path = app->path;
    }
    out.key = out.exe_path ? exe_key(*out.exe_path) : aumid_key(record.aumid);
    return out;
}

}  // namespace

SessionIdentity session_key(const SessionRecord& record, const std::vector<WindowInfo>& windows,
                            const AudioApps& audio_apps) {
    std::optional<WindowInfo> window = match_window_by_aumid(windows, record.aumid, record.title, record.artist);
    const AudioApp* app = window ? nullptr : find_app_by_aumid(audio_apps, record.aumid);
    return identity_from(record, std::move(window), app);
}

SessionIdentity session_key(const SessionRecord& record, const WindowIndex& windows,
                            const AudioAppIndex& audio_apps) {
    std::optional<WindowInfo> window = windows.by_aumid(record.aumid, record.title, record.artist);
    const AudioApp* app = window ? nullptr : audio_apps.by_aumid(record.aumid);
    return identity_from(record, std::move(window), app);
}

const AudioApp* find_app_by_aumid(const AudioApps& audio_apps, std::string_view id) {
    const std::optional<std::string> wanted = stem_named_by(id);
    if (!wanted) {
        return nullptr;
    }
    for (const auto& [key, app] : audio_apps) {
        if (exe_stem(app.path) == *wanted) {
            return &app;
        }
    }
    return nullptr;
}

// The map is walked in key order and emplace leaves an existing stem alone, so by_aumid picks the
// same application as the walk in find_app_by_aumid.
AudioAppIndex::AudioAppIndex(const AudioApps& apps) {
    for (const auto& [key, app] : apps) {
        by_stem_.emplace(exe_stem(app.path), &app);  // the first of each stem stays
    }
}

const AudioApp* AudioAppIndex::by_aumid(std::string_view id) const {
    const std::optional<std::string> wanted = stem_named_by(id);
    if (!wanted) {
        return nullptr;
    }
    const auto it = by_stem_.find(*wanted);
    return it == by_stem_.end() ? nullptr : it->second;
}

}  // namespace velora
