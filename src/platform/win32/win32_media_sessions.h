// The system media sessions (Windows.Media.Control) behind platform::MediaSessionSource.
#pragma once

#include "platform/media_session_source.h"
#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_media_control_abi.h"

namespace velora::platform::win32 {

class WinRtMediaSessionSource final : public MediaSessionSource {
  public:
    std::unique_ptr<MediaSessionManager> request_manager(Duration timeout) override;
    // RequestAsync left running across polls (it may have to start the service).
    std::unique_ptr<PendingManager> start_manager_request(Duration limit) override;
};

// One session object, as the manager's list hands it out.
std::shared_ptr<MediaSession> wrap_media_session(ComPtr<abi::ISession> session);

}  // namespace velora::platform::win32
