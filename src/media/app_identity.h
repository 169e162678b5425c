// Which media session, audio sessions and windows are one application: a session tied to an
// executable (through one of its windows, or an audio session whose executable the id names) gets
// that executable's "exe:" key and so meets its audio sessions on one tile; any other session is
// keyed by its id.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "media/audio_sessions.h"
#include "media/media_sessions.h"
#include "media/window_index.h"
#include "media/window_info.h"

namespace velora {

struct SessionIdentity {
    std::string key;
    std::optional<std::string> exe_path;
    std::optional<WindowInfo> window;  // the window that tied the session, kept for the entry
};

SessionIdentity session_key(const SessionRecord& record, const std::vector<WindowInfo>& windows,
                            const AudioApps& audio_apps);

// The audio applications of one poll by executable stem, the first in the map's order for each,
// so that tying each media session to its audio is one look-up instead of a walk of the map.
class AudioAppIndex {
  public:
    // `apps` must outlive the index and stay unchanged while it is used.
    explicit AudioAppIndex(const AudioApps& apps);

    // As find_app_by_aumid over the indexed map.
    const AudioApp* by_aumid(std::string_view id) const;

  private:
    std::unordered_map<std::string, const AudioApp*> by_stem_;
};

// session_key over this poll's indexes: the same answer, without walking every window and every
// audio application for each session.
SessionIdentity session_key(const SessionRecord& record, const WindowIndex& windows, const AudioAppIndex& audio_apps);

// The audio application whose executable stem is the id (a desktop app's session id is often just
// its image name, with or without ".exe"); none for a packaged "family!app" id. The first in the
// map's order wins.
const AudioApp* find_app_by_aumid(const AudioApps& audio_apps, std::string_view id);

}  // namespace velora
