#include "media/app_identity.h"

#include "media/title_matching.h"
#include "text/case.h"
#include "text/classes.h"

namespace velora {

SessionIdentity session_key(const SessionRecord& record, const std::vector<WindowInfo>& windows,
                            const AudioApps& audio_apps) {
    SessionIdentity out;
    out.window = match_window_by_aumid(windows, record.aumid, record.title, record.artist);
    if (out.window) {
        out.exe_path = out.window->exe_path;
    } else if (const AudioApp* app = find_app_by_aumid(audio_apps, record.aumid)) {
        out.exe_path = app->path;
    }
    out.key = out.exe_path ? exe_key(*out.exe_path) : aumid_key(record.aumid);
    return out;
}

const AudioApp* find_app_by_aumid(const AudioApps& audio_apps, std::string_view id) {
    std::string wanted = to_lower(trim(id));
    if (wanted.empty() || wanted.find('!') != std::string::npos) {
        return nullptr;
    }
    if (wanted.size() >= 4 && wanted.ends_with(".exe")) {
        wanted.resize(wanted.size() - 4);
    }
    if (wanted.empty()) {
        return nullptr;  // ".exe" alone names nothing
    }
    for (const auto& [key, app] : audio_apps) {
        if (exe_stem(app.path) == wanted) {
            return &app;
        }
    }
    return nullptr;
}

}  // namespace velora
