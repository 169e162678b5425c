// Everything the monitor thread remembers. Owned by that thread alone and never shared: the UI sees
// only the snapshots cloned from `items`.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "media/app_names.h"
#include "media/audio_sessions.h"
#include "media/loudness.h"
#include "media/media_item.h"
#include "media/media_sessions.h"
#include "platform/media_session_source.h"

namespace velora {

using SessionByKey = std::unordered_map<std::string, std::shared_ptr<platform::MediaSession>>;

struct MonitorState {
    MediaSnapshot items;  // the last snapshot, as changed by later volume and mute commands
    AudioApps audio_apps;
    LoudnessHistory loudness_history;
    SessionByKey session_by_key;
    MediaSessionMemory media_sessions;  // session manager and metadata cache
    NameCache name_cache;
};

}  // namespace velora
