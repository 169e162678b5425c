// Media sessions on Linux: MPRIS players on the session bus, through a connection of the monitor
// thread's own. Each player is one session; its id is the file stem of the player process's
// executable (so it meets the player's audio stream and windows under one key), else its
// DesktopEntry, else its bus name without the "org.mpris.MediaPlayer2." prefix and any instance
// suffix. MPRIS has no playback type: a player counts as video when its xesam:url names a video
// file or a video site.
// Skips are Previous / Next as CanGoPrevious / CanGoNext offer them; the cover is the track's
// mpris:artUrl when it names a local file or carries the picture inline (src/platform/covers).
// Leaves out: Stopped players (reported as Stopped, which the core skips), track lists, seeking.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media_session_source.h"

namespace velora::platform::mpris {

class MprisSessionSource final : public MediaSessionSource {
  public:
    std::unique_ptr<MediaSessionManager> request_manager(Duration timeout) override;
};

// "org.mpris.MediaPlayer2.vlc.instance42" -> "vlc"; "org.mpris.MediaPlayer2.firefox.instance_1_2" ->
// "firefox".
std::string mpris_player_name(std::string_view bus_name);
// True for a URL or path whose file extension is a video format, or whose host is a video site.
bool url_looks_like_video(std::string_view url);

}  // namespace velora::platform::mpris
