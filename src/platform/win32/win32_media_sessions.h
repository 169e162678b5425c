// The system media sessions (Windows.Media.Control) behind platform::MediaSessionSource.
#pragma once

#include "platform/media_session_source.h"
#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_media_control_abi.h"
#include "platform/win32/win32_stream_abi.h"

namespace velora::platform::win32 {

class WinRtMediaSessionSource final : public MediaSessionSource {
  public:
    std::unique_ptr<MediaSessionManager> request_manager(Duration timeout) override;
    // RequestAsync left running across polls (it may have to start the service).
    std::unique_ptr<PendingManager> start_manager_request(Duration limit) override;
};

// The thumbnail the most recently ended metadata fetch found, shared by a manager, the sessions it
// lists and their fetches. The monitor asks for a cover right after the metadata fetch that named
// it ended, on whichever session object of that poll's listing stands for the session (the fetch
// may have been started by an object of an earlier listing); so the fetch leaves the thumbnail
// here, the cover fetch takes it from here, and a listing starts afresh.
struct LastThumbnail {
    ComPtr<abi::IRandomAccessStreamReference> thumbnail;
};

// One session object, as the manager's list hands it out; sessions of one listing share `last`
// (a session wrapped on its own gets its own).
std::shared_ptr<MediaSession> wrap_media_session(ComPtr<abi::ISession> session,
                                                 std::shared_ptr<LastThumbnail> last = nullptr);

}  // namespace velora::platform::win32
