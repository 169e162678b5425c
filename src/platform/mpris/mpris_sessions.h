// Media sessions on Linux: MPRIS players on the session bus, through a connection of the monitor
// thread's own. Each player is one session; its id is the file stem of the player process's
// executable (so it meets the player's audio stream and windows under one key), else its
// DesktopEntry, else its bus name without the "org.mpris.MediaPlayer2." prefix and any instance
// suffix. MPRIS has no playback type: a player counts as video when its xesam:url names a video
// file or a video site.
// One poll asks every player at once (its status, its metadata, whether it can skip back and
// forward, and for a new name the facts of its id) and takes what has answered by the poll's
// deadline; a player that did not answer keeps its last known state and is asked again after
// longer and longer waits (up to 30 s), so players that hang cost each poll at most the one
// deadline. Texts are capped as they are read.
// Skips are Previous / Next as CanGoPrevious / CanGoNext offer them; the cover is the track's
// mpris:artUrl when it names a local file or carries the picture inline (src/platform/covers),
// read and decoded on a worker thread of its own so that a slow file or a large picture holds no
// poll.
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
