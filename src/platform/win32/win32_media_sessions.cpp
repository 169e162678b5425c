// MediaSessionSource over the Windows Runtime: RoGetActivationFactory for the session manager's
// statics, RequestAsync, GetSessions with Size/GetAt, SourceAppUserModelId, GetPlaybackInfo with
// PlaybackStatus, PlaybackType.Value and the Controls' IsPreviousEnabled/IsNextEnabled,
// TryGetMediaPropertiesAsync with Title and Artist (and AlbumArtist when the artist is empty) and the
// Thumbnail (read and decoded as the track's cover, see win32_cover_read.h and win32_wic_decode.h),
// and TryPlayAsync/TryPauseAsync/TryTogglePlayPauseAsync/TrySkipPreviousAsync/TrySkipNextAsync.
// Asynchronous calls go through the bounded await_async; the property reads are synchronous calls
// on objects in our process, which take no time-out. Leaves out the change events (polling is what
// we rely on) and the timeline.
// Runs on the monitor thread, in its multithreaded apartment.
#include "platform/win32/win32_media_sessions.h"

#include <algorithm>
#include <chrono>

#include "platform/win32/portable/win32_media_control_iids.h"
#include "platform/win32/win32_await_async.h"
#include "platform/win32/win32_cover_read.h"
#include "platform/win32/win32_hstring.h"
#include "platform/win32/win32_stream_abi.h"
#include "platform/win32/win32_wic_decode.h"
#include "text/classes.h"

namespace velora::platform::win32 {

namespace {

using HStringGetter = HRESULT (STDMETHODCALLTYPE abi::ISessionMediaProperties::*)(HSTRING*);

std::optional<std::string> read_string(abi::ISessionMediaProperties* properties, HStringGetter getter) {
    HString value;
    if (FAILED((properties->*getter)(value.put()))) {
        return std::nullopt;
    }
    return value.to_utf8();
}

template <typename Result>
using AsyncCall = HRESULT (STDMETHODCALLTYPE abi::ISession::*)(abi::IAsyncOperation<Result>**);

std::optional<bool> run_command(abi::ISession* session, AsyncCall<boolean> call, Duration timeout) {
    ComPtr<abi::BoolOperation> operation;
    if (FAILED((session->*call)(operation.put())) || !operation) {
        return std::nullopt;
    }
    boolean accepted = 0;
    if (FAILED(await_async<boolean>(operation.get(), timeout, &accepted))) {
        return std::nullopt;
    }
    return accepted != 0;
}

// Title, Artist and AlbumArtist of fetched media properties, and the thumbnail, left in `last`.
MediaMetadata read_metadata(abi::ISessionMediaProperties* raw, LastThumbnail& last) {
    const auto properties = ComPtr<abi::ISessionMediaProperties>::attach(raw);
    MediaMetadata metadata;
    metadata.title = read_string(properties.get(), &abi::ISessionMediaProperties::get_Title);
    metadata.artist = read_string(properties.get(), &abi::ISessionMediaProperties::get_Artist);
    last.thumbnail.reset();
    ComPtr<IInspectable> thumbnail;
    const bool has_thumbnail =
        SUCCEEDED(properties->get_Thumbnail(thumbnail.put())) && thumbnail &&
        SUCCEEDED(thumbnail->QueryInterface(abi::iid<abi::IRandomAccessStreamReference>(),
                                            last.thumbnail.put_void())) &&
        last.thumbnail;
    // The album artist stands in only for a missing artist (and is part of a cover's name).
    std::optional<std::string> album_artist;
    if (!metadata.artist || trim(*metadata.artist).empty() || has_thumbnail) {
        album_artist = read_string(properties.get(), &abi::ISessionMediaProperties::get_AlbumArtist);
    }
    if (!metadata.artist || trim(*metadata.artist).empty()) {
        metadata.album_artist = album_artist;
    }
    if (has_thumbnail) {
        // The picture's name. The reference cannot be it: every fetch hands out new objects for
        // the same picture. Nor can the stream's content type, known only once it is opened, which
        // is an asynchronous call we make only when the name changes. So the track names it: a
        // new track is a new picture, the same track keeps its picture. (A player that swaps the
        // picture of one track, a placeholder for the real art, is seen at its next track.)
        const std::optional<std::string> album =
            read_string(properties.get(), &abi::ISessionMediaProperties::get_AlbumTitle);
        std::string source = "thumbnail";
        const std::optional<std::string>* const parts[] = {&metadata.title, &metadata.artist, &album_artist,
                                                           &album};
        for (const std::optional<std::string>* part : parts) {
            source += '\x1F';
            source += part->value_or("");
        }
        metadata.cover_source = std::move(source);
    } else {
        last.thumbnail.reset();
    }
    return metadata;
}

using PropertiesOperation = abi::IAsyncOperation<abi::ISessionMediaProperties*>;

// TryGetMediaPropertiesAsync in flight; cancelled when dropped unfinished.
class WinRtPendingMetadata final : public PendingMetadata {
  public:
    WinRtPendingMetadata(ComPtr<PropertiesOperation> operation, std::shared_ptr<LastThumbnail> last)
        : waiter_(std::move(operation)), last_(std::move(last)) {}

    std::optional<std::optional<MediaMetadata>> wait(Duration wait) override {
        abi::ISessionMediaProperties* raw = nullptr;
        const std::optional<HRESULT> hr = waiter_.wait(wait, &raw);
        if (!hr) {
            return std::nullopt;
        }
        if (FAILED(*hr) || raw == nullptr) {
            return std::optional<MediaMetadata>{};
        }
        return std::optional<MediaMetadata>{read_metadata(raw, *last_)};
    }

  private:
    AsyncWaiter<abi::ISessionMediaProperties*> waiter_;
    std::shared_ptr<LastThumbnail> last_;
};

// A cover on its way: the thumbnail read in steps, then decoded on a thread of its own once it
// is all there.
class WinRtPendingCover final : public PendingCover {
  public:
    WinRtPendingCover(abi::IRandomAccessStreamReference* thumbnail, int edge_px)
        : read_(thumbnail), edge_(edge_px) {}

    std::optional<std::optional<Bitmap>> wait(Duration wait) override {
        const auto deadline = std::chrono::steady_clock::now() + wait;
        if (!decode_) {
            std::optional<std::optional<std::vector<std::uint8_t>>> bytes = read_.wait(wait);
            if (!bytes) {
                return std::nullopt;
            }
            if (!*bytes) {
                return std::optional<std::optional<Bitmap>>(std::in_place);  // ended: no cover
            }
            decode_ = start_cover_decode(std::move(**bytes), edge_);
        }
        return decode_->wait(std::max(Duration::zero(), deadline - std::chrono::steady_clock::now()));
    }

  private:
    ThumbnailRead read_;
    int edge_;
    std::unique_ptr<PendingCover> decode_;
};

class WinRtMediaSession final : public MediaSession {
  public:
    WinRtMediaSession(ComPtr<abi::ISession> session, std::shared_ptr<LastThumbnail> last)
        : session_(std::move(session)), last_(std::move(last)) {}

    std::optional<std::string> source_app_user_model_id(Duration) override {
        HString id;
        if (FAILED(session_->get_SourceAppUserModelId(id.put()))) {
            return std::nullopt;
        }
        return id.to_utf8();
    }

    std::optional<MediaPlaybackInfo> playback_info(Duration) override {
        ComPtr<abi::ISessionPlaybackInfo> info;
        if (FAILED(session_->GetPlaybackInfo(info.put())) || !info) {
            return std::nullopt;
        }
        std::int32_t status = 0;
        if (FAILED(info->get_PlaybackStatus(&status))) {
            return std::nullopt;
        }
        MediaPlaybackInfo result;
        result.status = static_cast<MediaPlaybackStatus>(status);
        // An optional value: a null reference means the session does not say.
        ComPtr<abi::PlaybackTypeReference> type;
        abi::MediaPlaybackType type_value = abi::MediaPlaybackType::Unknown;
        if (SUCCEEDED(info->get_PlaybackType(type.put())) && type &&
            SUCCEEDED(type->get_Value(&type_value))) {
            result.type = static_cast<MediaPlaybackType>(type_value);
        }
        // Which skips the session offers; an unreadable answer offers none.
        ComPtr<IInspectable> controls_object;
        ComPtr<abi::ISessionPlaybackControls> controls;
        if (SUCCEEDED(info->get_Controls(controls_object.put())) && controls_object &&
            SUCCEEDED(controls_object->QueryInterface(abi::iid<abi::ISessionPlaybackControls>(),
                                                      controls.put_void())) &&
            controls) {
            boolean enabled = 0;
            result.can_previous = SUCCEEDED(controls->get_IsPreviousEnabled(&enabled)) && enabled != 0;
            enabled = 0;
            result.can_next = SUCCEEDED(controls->get_IsNextEnabled(&enabled)) && enabled != 0;
        }
        return result;
    }

    std::optional<MediaMetadata> fetch_metadata(Duration timeout) override {
        ComPtr<abi::IAsyncOperation<abi::ISessionMediaProperties*>> operation;
        if (FAILED(session_->TryGetMediaPropertiesAsync(operation.put())) || !operation) {
            return std::nullopt;
        }
        abi::ISessionMediaProperties* raw = nullptr;
        if (FAILED(await_async(operation.get(), timeout, &raw)) || raw == nullptr) {
            return std::nullopt;
        }
        return read_metadata(raw, *last_);
    }

    std::unique_ptr<PendingMetadata> start_metadata_fetch(Duration) override {
        ComPtr<PropertiesOperation> operation;
        if (FAILED(session_->TryGetMediaPropertiesAsync(operation.put())) || !operation) {
            return std::make_unique<FinishedMetadata>(std::nullopt);
        }
        return std::make_unique<WinRtPendingMetadata>(std::move(operation), last_);
    }

    std::optional<bool> try_play(Duration timeout) override {
        return run_command(session_.get(), &abi::ISession::TryPlayAsync, timeout);
    }
    std::optional<bool> try_pause(Duration timeout) override {
        return run_command(session_.get(), &abi::ISession::TryPauseAsync, timeout);
    }
    std::optional<bool> try_toggle_play_pause(Duration timeout) override {
        return run_command(session_.get(), &abi::ISession::TryTogglePlayPauseAsync, timeout);
    }
    std::optional<bool> try_skip_previous(Duration timeout) override {
        return run_command(session_.get(), &abi::ISession::TrySkipPreviousAsync, timeout);
    }
    std::optional<bool> try_skip_next(Duration timeout) override {
        return run_command(session_.get(), &abi::ISession::TrySkipNextAsync, timeout);
    }
    std::optional<Bitmap> fetch_cover(int edge_px, Duration timeout) override {
        const ComPtr<abi::IRandomAccessStreamReference> thumbnail = take_thumbnail();
        if (!thumbnail) {
            return std::nullopt;
        }
        const std::optional<std::vector<std::uint8_t>> bytes = read_thumbnail(thumbnail.get(), timeout);
        return bytes ? decode_cover_wic(*bytes, edge_px) : std::nullopt;
    }
    std::unique_ptr<PendingCover> start_cover_fetch(int edge_px, Duration) override {
        const ComPtr<abi::IRandomAccessStreamReference> thumbnail = take_thumbnail();
        if (!thumbnail) {
            return std::make_unique<FinishedCover>(std::nullopt);
        }
        return std::make_unique<WinRtPendingCover>(thumbnail.get(), edge_px);
    }

  private:
    // The reference is let go once a cover fetch has started from it: the player's object is
    // not kept past its use.
    ComPtr<abi::IRandomAccessStreamReference> take_thumbnail() {
        ComPtr<abi::IRandomAccessStreamReference> thumbnail = std::move(last_->thumbnail);
        last_->thumbnail.reset();
        return thumbnail;
    }

    ComPtr<abi::ISession> session_;
    std::shared_ptr<LastThumbnail> last_;
};

class WinRtSessionManager final : public MediaSessionManager {
  public:
    explicit WinRtSessionManager(ComPtr<abi::ISessionManager> manager) : manager_(std::move(manager)) {}

    std::optional<std::vector<std::shared_ptr<MediaSession>>> sessions(Duration) override {
        ComPtr<abi::IVectorView<abi::ISession*>> list;
        if (FAILED(manager_->GetSessions(list.put())) || !list) {
            return std::nullopt;
        }
        std::vector<std::shared_ptr<MediaSession>> result;
        last_->thumbnail.reset();
        UINT32 size = 0;
        if (FAILED(list->get_Size(&size))) {
            return result;  // an unreadable size is an empty list, and the manager stays
        }
        for (UINT32 i = 0; i < size; ++i) {
            abi::ISession* raw = nullptr;
            // A failing GetAt skips that one session.
            if (SUCCEEDED(list->GetAt(i, &raw)) && raw != nullptr) {
                result.push_back(wrap_media_session(ComPtr<abi::ISession>::attach(raw), last_));
            }
        }
        return result;
    }

  private:
    ComPtr<abi::ISessionManager> manager_;
    std::shared_ptr<LastThumbnail> last_ = std::make_shared<LastThumbnail>();
};

}  // namespace

std::shared_ptr<MediaSession> wrap_media_session(ComPtr<abi::ISession> session,
                                                 std::shared_ptr<LastThumbnail> last) {
    if (!last) {
        last = std::make_shared<LastThumbnail>();
    }
    return std::make_shared<WinRtMediaSession>(std::move(session), std::move(last));
}

namespace {

using ManagerOperation = abi::IAsyncOperation<abi::ISessionManager*>;

// RequestAsync started; null where the service does not exist (Wine, old builds: "class not
// registered") or refuses at once.
ComPtr<ManagerOperation> start_request() {
    const WinRtApi* api = winrt_api();
    if (api == nullptr) {
        return nullptr;
    }
    const auto class_name = HString::from_utf8(kSessionManagerClass);
    if (!class_name) {
        return nullptr;
    }
    ComPtr<abi::ISessionManagerStatics> statics;
    if (FAILED(api->ro_get_activation_factory(class_name->get(), abi::iid<abi::ISessionManagerStatics>(),
                                              statics.put_void())) ||
        !statics) {
        return nullptr;
    }
    ComPtr<ManagerOperation> operation;
    if (FAILED(statics->RequestAsync(operation.put())) || !operation) {
        return nullptr;
    }
    return operation;
}

// E_ACCESSDENIED and time-outs land here too: no manager this time, the next poll asks again.
std::unique_ptr<MediaSessionManager> manager_from(HRESULT hr, abi::ISessionManager* raw) {
    if (FAILED(hr) || raw == nullptr) {
        if (raw != nullptr) {
            raw->Release();
        }
        return nullptr;
    }
    return std::make_unique<WinRtSessionManager>(ComPtr<abi::ISessionManager>::attach(raw));
}

// RequestAsync in flight; cancelled when dropped unfinished.
class WinRtPendingManager final : public PendingManager {
  public:
    explicit WinRtPendingManager(ComPtr<ManagerOperation> operation) : waiter_(std::move(operation)) {}

    std::optional<std::unique_ptr<MediaSessionManager>> wait(Duration wait) override {
        abi::ISessionManager* raw = nullptr;
        const std::optional<HRESULT> hr = waiter_.wait(wait, &raw);
        if (!hr) {
            return std::nullopt;
        }
        return manager_from(*hr, raw);
    }

  private:
    AsyncWaiter<abi::ISessionManager*> waiter_;
};

}  // namespace

std::unique_ptr<MediaSessionManager> WinRtMediaSessionSource::request_manager(Duration timeout) {
    const ComPtr<ManagerOperation> operation = start_request();
    if (!operation) {
        return nullptr;
    }
    abi::ISessionManager* raw = nullptr;
    const HRESULT hr = await_async(operation.get(), timeout, &raw);
    return manager_from(hr, raw);
}

std::unique_ptr<PendingManager> WinRtMediaSessionSource::start_manager_request(Duration) {
    ComPtr<ManagerOperation> operation = start_request();
    if (!operation) {
        return std::make_unique<FinishedManager>(nullptr);
    }
    return std::make_unique<WinRtPendingManager>(std::move(operation));
}

}  // namespace velora::platform::win32
