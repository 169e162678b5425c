#include "platform/fake/faulty_sources.h"

#include <map>
#include <utility>

namespace velora::platform::fake {
namespace {

class FaultyVolume final : public AudioVolume {
  public:
    FaultyVolume(std::shared_ptr<AudioVolume> inner, FaultInjector& faults)
        : inner_(std::move(inner)), faults_(faults) {}

    std::optional<float> master_volume() override {
        return faults_.fail() ? std::nullopt : inner_->master_volume();
    }
    std::optional<bool> mute() override { return faults_.fail() ? std::nullopt : inner_->mute(); }
    bool set_master_volume(float level) override {
        return !faults_.fail() && inner_->set_master_volume(level);
    }
    bool set_mute(bool muted) override { return !faults_.fail() && inner_->set_mute(muted); }

  private:
    std::shared_ptr<AudioVolume> inner_;
    FaultInjector& faults_;
};

class FaultyAudioSession final : public AudioSession {
  public:
    FaultyAudioSession(std::unique_ptr<AudioSession> inner, FaultInjector& faults)
        : inner_(std::move(inner)), faults_(faults) {}

    std::optional<AudioSessionState> state() override {
        return faults_.fail() ? std::nullopt : inner_->state();
    }
    std::optional<std::uint32_t> process_id() override {
        return faults_.fail() ? std::nullopt : inner_->process_id();
    }
    std::shared_ptr<AudioVolume> volume() override {
        if (faults_.fail()) {
            return nullptr;
        }
        auto inner = inner_->volume();
        return inner ? std::make_shared<FaultyVolume>(std::move(inner), faults_) : nullptr;
    }
    std::optional<float> peak() override { return faults_.fail() ? std::nullopt : inner_->peak(); }

  private:
    std::unique_ptr<AudioSession> inner_;
    FaultInjector& faults_;
};

class FaultyMediaSession final : public MediaSession {
  public:
    FaultyMediaSession(std::shared_ptr<MediaSession> inner, FaultInjector& faults)
        : inner_(std::move(inner)), faults_(faults) {}

    std::optional<std::string> source_app_user_model_id(Duration timeout) override {
        return faults_.fail() ? std::nullopt : inner_->source_app_user_model_id(timeout);
    }
    std::optional<MediaPlaybackInfo> playback_info(Duration timeout) override {
        return faults_.fail() ? std::nullopt : inner_->playback_info(timeout);
    }
    std::optional<MediaMetadata> fetch_metadata(Duration timeout) override {
        if (faults_.fail()) {
            return std::nullopt;
        }
        auto metadata = inner_->fetch_metadata(timeout);
        // A fetch that worked may still lose single fields.
        if (metadata && faults_.fail()) {
            metadata->title.reset();
        }
        if (metadata && faults_.fail()) {
            metadata->artist.reset();
        }
        return metadata;
    }
    std::optional<bool> try_play(Duration timeout) override {
        return faults_.fail() ? std::nullopt : inner_->try_play(timeout);
    }
    std::optional<bool> try_pause(Duration timeout) override {
        return faults_.fail() ? std::nullopt : inner_->try_pause(timeout);
    }
    std::optional<bool> try_toggle_play_pause(Duration timeout) override {
        return faults_.fail() ? std::nullopt : inner_->try_toggle_play_pause(timeout);
    }
    std::optional<bool> try_skip_previous(Duration timeout) override {
        return faults_.fail() ? std::nullopt : inner_->try_skip_previous(timeout);
    }
    std::optional<bool> try_skip_next(Duration timeout) override {
        return faults_.fail() ? std::nullopt : inner_->try_skip_next(timeout);
    }
    std::optional<Bitmap> fetch_cover(int edge_px, Duration timeout) override {
        return faults_.fail() ? std::nullopt : inner_->fetch_cover(edge_px, timeout);
    }

  private:
    std::shared_ptr<MediaSession> inner_;
    FaultInjector& faults_;
};

class FaultyManager final : public MediaSessionManager {
  public:
    FaultyManager(std::unique_ptr<MediaSessionManager> inner, FaultInjector& faults)
        : inner_(std::move(inner)), faults_(faults) {}

    std::optional<std::vector<std::shared_ptr<MediaSession>>> sessions(Duration timeout) override {
        if (faults_.fail()) {
            return std::nullopt;
        }
        auto listed = inner_->sessions(timeout);
        if (!listed) {
            return listed;
        }
        // The same session keeps the same wrapper while anyone holds it, as a real manager hands
        // out the same object for a session that is still there.
        std::vector<std::shared_ptr<MediaSession>> out;
        out.reserve(listed->size());
        for (auto& session : *listed) {
            std::weak_ptr<FaultyMediaSession>& known = wrappers_[session.get()];
            std::shared_ptr<FaultyMediaSession> wrapper = known.lock();
            if (!wrapper) {
                wrapper = std::make_shared<FaultyMediaSession>(std::move(session), faults_);
                known = wrapper;
            }
            out.push_back(std::move(wrapper));
        }
        std::erase_if(wrappers_, [](const auto& entry) { return entry.second.expired(); });
        return out;
    }

  private:
    std::unique_ptr<MediaSessionManager> inner_;
    FaultInjector& faults_;
    std::map<const MediaSession*, std::weak_ptr<FaultyMediaSession>> wrappers_;
};

}  // namespace

std::optional<std::vector<std::unique_ptr<AudioSession>>>
FaultyAudioSessionSource::default_device_sessions() {
    if (faults_.fail()) {
        return std::nullopt;
    }
    auto listed = inner_.default_device_sessions();
    if (!listed) {
        return listed;
    }
    std::vector<std::unique_ptr<AudioSession>> out;
    out.reserve(listed->size());
    for (auto& session : *listed) {
        out.push_back(std::make_unique<FaultyAudioSession>(std::move(session), faults_));
    }
    return out;
}

std::optional<std::string> FaultyAudioSessionSource::process_image_path(std::uint32_t pid) {
    return faults_.fail() ? std::nullopt : inner_.process_image_path(pid);
}

// Window queries fail with the neutral answers the seam documents: a window that is gone, not
// visible, untitled, of no process, with no rectangle, no app id, no name.
std::vector<WindowHandle> FaultyWindowSource::top_level_windows() {
    return faults_.fail() ? std::vector<WindowHandle>{} : inner_.top_level_windows();
}
std::optional<WindowHandle> FaultyWindowSource::foreground_window() {
    return faults_.fail() ? std::nullopt : inner_.foreground_window();
}
bool FaultyWindowSource::is_window(WindowHandle w) {
    return !faults_.fail() && inner_.is_window(w);
}
bool FaultyWindowSource::is_visible(WindowHandle w) {
    return !faults_.fail() && inner_.is_visible(w);
}
bool FaultyWindowSource::has_title(WindowHandle w) {
    return !faults_.fail() && inner_.has_title(w);
}
bool FaultyWindowSource::is_tool_window(WindowHandle w) {
    return !faults_.fail() && inner_.is_tool_window(w);
}
bool FaultyWindowSource::is_cloaked(WindowHandle w) {
    return !faults_.fail() && inner_.is_cloaked(w);
}
std::uint32_t FaultyWindowSource::process_id(WindowHandle w) {
    return faults_.fail() ? 0 : inner_.process_id(w);
}
std::optional<std::string> FaultyWindowSource::process_image_path(std::uint32_t pid) {
    return faults_.fail() ? std::nullopt : inner_.process_image_path(pid);
}
std::string FaultyWindowSource::title(WindowHandle w) {
    return faults_.fail() ? std::string{} : inner_.title(w);
}
std::optional<ScreenRect> FaultyWindowSource::rect(WindowHandle w) {
    return faults_.fail() ? std::nullopt : inner_.rect(w);
}
std::string FaultyWindowSource::app_id(WindowHandle w) {
    return faults_.fail() ? std::string{} : inner_.app_id(w);
}
bool FaultyWindowSource::is_minimized(WindowHandle w) {
    return !faults_.fail() && inner_.is_minimized(w);
}
void FaultyWindowSource::bring_to_front(WindowHandle w) {
    if (!faults_.fail()) {
        inner_.bring_to_front(w);
    }
}
std::optional<std::string> FaultyWindowSource::shell_display_name(std::string_view path) {
    return faults_.fail() ? std::nullopt : inner_.shell_display_name(path);
}

std::unique_ptr<MediaSessionManager> FaultyMediaSessionSource::request_manager(Duration timeout) {
    if (faults_.fail()) {
        return nullptr;
    }
    auto inner = inner_.request_manager(timeout);
    return inner ? std::make_unique<FaultyManager>(std::move(inner), faults_) : nullptr;
}

}  // namespace velora::platform::fake
