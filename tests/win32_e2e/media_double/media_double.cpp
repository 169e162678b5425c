// A stand-in for the system media-session service, loaded in process through the Windows
// Runtime class registration of its session manager. It serves what the scenario's
// "media.service" and "media.session" records say:
//   media.service  request=ok|denied|<hr>  request_delay=<ms>|never  sessions=ok|<hr>
//   media.session  key=  id=<app user model id>  title=  artist=  album_artist=
//                  status=closed|opened|changing|stopped|playing|paused  type=music|video|image|unknown|none
//                  props=ok|<hr>  props_delay=<ms>|never  command=ok|refuse|<hr>  command_delay=<ms>|never
//                  toggle=ok|refuse|<hr>  playback_info=ok|<hr>
//                  previous=1|0  next=1|0 (whether the controls offer the skips; a skip is a command)
//                  cover=<file in the run folder>  cover_open_delay=<ms>|never  cover_read_delay=<ms>|never
// Asynchronous calls complete on the double's own thread (5 ms unless a delay is given). A
// session whose record is gone answers RPC_E_DISCONNECTED, as a closed player's does. A cover is
// the media properties' thumbnail: a stream reference whose OpenReadAsync gives a stream over the
// file's bytes as they were when it was opened, read with ReadAsync into the caller's buffer.
#include <activation.h>
#include <hstring.h>
#include <winstring.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "media_double/async_operation.h"
#include "media_double/media_abi.h"
#include "support/com_helpers.h"
#include "support/double_log.h"
#include "support/later_thread.h"
#include "support/scenario.h"
#include "support/tracked_object.h"

namespace velora::e2e {

using namespace media_abi;

inline constexpr wchar_t kManagerClass[] =
    L"Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";
inline constexpr HRESULT kDisconnected = static_cast<HRESULT>(0x80010108);
// Milliseconds, used as the fallback when a session record gives no delay of its own for a
// command, the properties or the cover. RequestAsync has a separate fallback of 20.
inline constexpr long long kDefaultDelay = 5;

// The caller owns the returned string and must free it. Windows represents the empty string as a
// null HSTRING, so a null result is valid: an empty input gives one, and a failed creation
// therefore reads as empty text to the client.
HSTRING make_hstring(std::string_view utf8) {
    const std::wstring wide = widen(utf8);
    HSTRING out = nullptr;
    if (FAILED(WindowsCreateString(wide.c_str(), static_cast<UINT32>(wide.size()), &out))) {
        return nullptr;
    }
    return out;
}

// The position in the table is the number handed to the client, so the names must keep this order.
// "playing" is found at index 4 and gives 4, while a word not in the table falls through to 3, the
// same as "stopped".
INT32 status_number(const std::string& s) {
    static const char* const names[] = {"closed", "opened", "changing", "stopped", "playing", "paused"};
    for (INT32 i = 0; i < 6; ++i) {
        if (s == names[i]) {
            return i;
        }
    }
    return 3;
}

std::string describe_key(const std::string& key) {
    return field("key", key);
}

using Bytes = std::shared_ptr<const std::vector<BYTE>>;

// The file's bytes, or none when it cannot be read.
Bytes read_cover_file(const std::string& name) {
    // The name is appended directly, with no separator put in between here.
    const std::wstring path = e2e_dir() + widen(name);
    // Sharing is for reading, so the open fails while another handle has the file open for
    // writing. That case ends in the same null result as a missing file.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<BYTE>>();
    BYTE chunk[65536];
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with zero bytes, which is what stops the loop. An
    // empty file therefore gives a non-null pointer to an empty vector, and callers tell that
    // apart from the null of a file that could not be opened.
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) {
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    CloseHandle(file);
    return bytes;
}

// A read-only stream over bytes held in memory. The byte vector is const and shared, so its size
// can be read without the lock; the read position is the state that changes, and mutex_ guards it.
class CoverStream final : public TrackedObject,
                          public IStreamWithContentType,
                          public IRandomAccessStream,
                          public IInputStream,
                          public IContentTypeProvider {
  public:
    CoverStream(const std::string& key, Bytes bytes)
        : TrackedObject("CoverStream", key), bytes_(std::move(bytes)) {}

    // Each interface is a separate base with its own vtable, so the pointer must be cast to the
    // exact base asked for. IUnknown goes through IStreamWithContentType every time, because COM
    // compares IUnknown pointers to decide whether two interfaces belong to one object. The
    // reference is added after a match, so a refused request leaves the count alone.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidStreamWithContentType ||
            id == kIidAgileObject) {
            *out = static_cast<IStreamWithContentType*>(this);
        } else if (id == kIidRandomAccessStream) {
            *out = static_cast<IRandomAccessStream*>(this);
        } else if (id == kIidInputStream) {
            *out = static_cast<IInputStream*>(this);
        } else if (id == kIidContentTypeProvider) {
            *out = static_cast<IContentTypeProvider*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        add_ref();
        return S_OK;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE get_Size(UINT64* v) noexcept override {
        *v = bytes_->size();
        log_event("get_Size", describe_key(key()) + " " + field("size", std::to_string(*v)));
        return S_OK;
    }
    // The stream cannot be resized or written, in line with get_CanWrite answering 0.
    HRESULT STDMETHODCALLTYPE put_Size(UINT64) noexcept override { return E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE GetInputStreamAt(UINT64, IInputStream** s) noexcept override {
        *s = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetOutputStreamAt(UINT64, IInspectable** s) noexcept override {
        *s = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Position(UINT64* v) noexcept override {
        std::lock_guard lock(mutex_);
        *v = position_;
        return S_OK;
    }
    // A position past the end is pulled back to the end: with 100 bytes, Seek(250) leaves 100.
    // This keeps position_ at or below the size, which ReadAsync relies on when it subtracts the
    // two as unsigned numbers.
    HRESULT STDMETHODCALLTYPE Seek(UINT64 position) noexcept override {
        std::lock_guard lock(mutex_);
        position_ = std::min<UINT64>(position, bytes_->size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CloneStream(IRandomAccessStream** s) noexcept override {
        *s = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_CanRead(boolean* v) noexcept override {
        *v = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CanWrite(boolean* v) noexcept override {
        *v = 0;
        return S_OK;
    }
    // The type is fixed and does not depend on the cover file's name or contents.
    HRESULT STDMETHODCALLTYPE get_ContentType(HSTRING* v) noexcept override {
        *v = make_hstring("image/png");
        return S_OK;
    }

    // Fills the caller's buffer at once; the operation reports it done after the scenario's delay
    // (or never).
    HRESULT STDMETHODCALLTYPE ReadAsync(IBuffer* buffer, UINT32 count, UINT32,
                                        ReadOperation** op) noexcept override {
        if (buffer == nullptr || op == nullptr) {
            return E_POINTER;
        }
        // The delay is looked up by key on each read, so a scenario can change it between two
        // reads of the same stream.
        const long long delay =
            scenario().find("media.session", key()).millis("cover_read_delay", kDefaultDelay);
        IBufferByteAccess* access = nullptr;
        BYTE* data = nullptr;
        UINT32 capacity = 0;
        // The order matters: the byte access must be obtained before it can be asked for the data
        // pointer, and each later test runs when the earlier ones passed. A count larger than the
        // buffer's capacity is refused here, before the copy could run past its end.
        if (FAILED(buffer->QueryInterface(kIidBufferByteAccess, reinterpret_cast<void**>(&access))) ||
            access == nullptr || FAILED(access->Buffer(&data)) || FAILED(buffer->get_Capacity(&capacity)) ||
            count > capacity) {
            // The query may have succeeded before a later test failed, so its reference has to be
            // given back on this path too.
            if (access != nullptr) {
                access->Release();
            }
            log_event("ReadAsync",
                      describe_key(key()) + " " + field("count", std::to_string(count)) + " bad-buffer");
            return E_INVALIDARG;
        }
        access->Release();
        UINT32 n = 0;
        {
            std::lock_guard lock(mutex_);
            // The copy is cut to what is left. With 100 bytes, position 90 and count 64, n is 10
            // and the position moves to 100; the next read gives n = 0, which is how the client
            // sees the end. The result never exceeds count, so narrowing it to 32 bits loses
            // nothing.
            n = static_cast<UINT32>(std::min<UINT64>(count, bytes_->size() - position_));
            std::memcpy(data, bytes_->data() + position_, n);
            position_ += n;
        }
        // The length tells the client how many of the bytes in its buffer are valid, which may be
        // fewer than it asked for.
        buffer->put_Length(n);
        auto* operation = new Operation<IBuffer*, ReadOperation>("ReadAsync", key());
        log_event("ReadAsync", describe_key(key()) + " " + field("op", std::to_string(operation->number())) +
                                   " " + field("count", std::to_string(count)) + " " +
                                   field("bytes", std::to_string(n)) + " " +
                                   field("delay", std::to_string(delay)));
        // The operation carries the buffer as its result and can outlast this call, so it needs a
        // reference of its own. The other operations are handed newly created objects and pass on
        // the reference those start with.
        buffer->AddRef();
        operation->finish_after(delay, S_OK, buffer);
        *op = operation;
        return S_OK;
    }

  private:
    Bytes bytes_;
    std::mutex mutex_;
    UINT64 position_ = 0;
};

// Holds the file's name and not its contents. Each OpenReadAsync reads the file afresh, so a cover
// replaced between two opens shows up in the second stream.
class CoverReference final : public TrackedObject, public IStreamReference {
  public:
    CoverReference(const std::string& key, std::string file)
        : TrackedObject("CoverReference", key), file_(std::move(file)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidStreamReference ||
            id == kIidAgileObject) {
            *out = static_cast<IStreamReference*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE OpenReadAsync(IAsyncOperation<IStreamWithContentType*>** op) noexcept override {
        const long long delay =
            scenario().find("media.session", key()).millis("cover_open_delay", kDefaultDelay);
        // The file is read now, before the delay starts. A change made to it while the operation
        // is pending is not seen by the stream that comes out.
        const Bytes bytes = read_cover_file(file_);
        auto* operation = new Operation<IStreamWithContentType*>("OpenReadAsync", key());
        log_event("OpenReadAsync", describe_key(key()) + " " +
                                       field("op", std::to_string(operation->number())) + " " +
                                       field("file", file_) + " " +
                                       field("bytes", bytes ? std::to_string(bytes->size()) : "none") + " " +
                                       field("delay", std::to_string(delay)));
        // A cover that could not be read is reported through the operation, while this call itself
        // still returns S_OK. An empty file counts as read, because its pointer is not null, and
        // gives a stream of size 0.
        const HRESULT hr = bytes ? S_OK : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        operation->finish_after(delay, hr, bytes ? new CoverStream(key(), bytes) : nullptr);
        *op = operation;
        return S_OK;
    }

  private:
    std::string file_;
};

// A snapshot of the texts and cover name taken when the session was asked for its properties.
// Later edits to the record do not reach an existing object; a client has to request the
// properties again. The cover's delays are the exception, since the objects made from
// get_Thumbnail look them up by key.
class MediaProperties final : public TrackedObject, public IMediaProperties {
  public:
    MediaProperties(const std::string& key, std::string title, std::string artist, std::string album_artist,
                    std::string cover)
        : TrackedObject("MediaProperties", key),
          title_(std::move(title)),
          artist_(std::move(artist)),
          album_artist_(std::move(album_artist)),
          cover_(std::move(cover)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidMediaProperties ||
            id == kIidAgileObject) {
            *out = static_cast<IMediaProperties*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE get_Title(HSTRING* v) noexcept override { return text("get_Title", title_, v); }
    // The scenario has no subtitle, so the braces pass an empty string. The call is still logged
    // and succeeds, as get_AlbumTitle does.
    HRESULT STDMETHODCALLTYPE get_Subtitle(HSTRING* v) noexcept override {
        return text("get_Subtitle", {}, v);
    }
    HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* v) noexcept override {
        return text("get_AlbumArtist", album_artist_, v);
    }
    HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* v) noexcept override {
        return text("get_Artist", artist_, v);
    }
    HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* v) noexcept override {
        return text("get_AlbumTitle", {}, v);
    }
    HRESULT STDMETHODCALLTYPE get_TrackNumber(INT32* v) noexcept override {
        *v = 0;
        return S_OK;
    }
    // Success with a null pointer says that the value is absent, which differs from a failed call.
    HRESULT STDMETHODCALLTYPE get_Genres(IInspectable** v) noexcept override { return none(v); }
    HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(INT32* v) noexcept override {
        *v = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** v) noexcept override { return none(v); }
    // Without a cover the call succeeds and gives null, so a client must test the pointer as well
    // as the result. Otherwise each call creates a new reference object, which the caller must
    // release.
    HRESULT STDMETHODCALLTYPE get_Thumbnail(IStreamReference** v) noexcept override {
        log_event("get_Thumbnail",
                  describe_key(key()) + " " + field("cover", cover_.empty() ? "none" : cover_));
        *v = cover_.empty() ? nullptr : new CoverReference(key(), cover_);
        return S_OK;
    }

  private:
    // Shared by the string getters: it logs which one was called, then hands out a fresh string
    // that the caller must free.
    HRESULT text(const char* call, const std::string& value, HSTRING* out) {
        log_event(call, describe_key(key()));
        *out = make_hstring(value);
        return S_OK;
    }
    static HRESULT none(IInspectable** out) {
        *out = nullptr;
        return S_OK;
    }
    std::string title_, artist_, album_artist_, cover_;
};

// Which buttons a session offers, fixed at construction. Skipping back and forward follow the
// flags passed in; the other answers are constants written in the macro lines below.
class PlaybackControls final : public TrackedObject, public IPlaybackControls {
  public:
    PlaybackControls(const std::string& key, bool previous, bool next)
        : TrackedObject("PlaybackControls", key), previous_(previous), next_(next) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidPlaybackControls ||
            id == kIidAgileObject) {
            *out = static_cast<IPlaybackControls*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

#define VELORA_E2E_ENABLED(name, value)                            \
    HRESULT STDMETHODCALLTYPE name(boolean* v) noexcept override { \
        *v = (value);                                              \
        return S_OK;                                               \
    }
    VELORA_E2E_ENABLED(get_IsPlayEnabled, 1)
    VELORA_E2E_ENABLED(get_IsPauseEnabled, 1)
    VELORA_E2E_ENABLED(get_IsStopEnabled, 1)
    VELORA_E2E_ENABLED(get_IsRecordEnabled, 0)
    VELORA_E2E_ENABLED(get_IsFastForwardEnabled, 0)
    VELORA_E2E_ENABLED(get_IsRewindEnabled, 0)
    VELORA_E2E_ENABLED(get_IsNextEnabled, next_ ? 1 : 0)
    VELORA_E2E_ENABLED(get_IsPreviousEnabled, previous_ ? 1 : 0)
    VELORA_E2E_ENABLED(get_IsChannelUpEnabled, 0)
    VELORA_E2E_ENABLED(get_IsChannelDownEnabled, 0)
    VELORA_E2E_ENABLED(get_IsPlayPauseToggleEnabled, 1)
    VELORA_E2E_ENABLED(get_IsShuffleEnabled, 0)
    VELORA_E2E_ENABLED(get_IsRepeatEnabled, 0)
    VELORA_E2E_ENABLED(get_IsPlaybackRateEnabled, 0)
    VELORA_E2E_ENABLED(get_IsPlaybackPositionEnabled, 0)
#undef VELORA_E2E_ENABLED

  private:
    bool previous_;
    bool next_;
};

// Boxes one number as a nullable WinRT value. The "no value" case is not held here: it is a null
// pointer given in place of this object.
class PlaybackTypeReference final : public TrackedObject, public IReference<INT32> {
  public:
    PlaybackTypeReference(const std::string& key, INT32 value)
        : TrackedObject("PlaybackType", key), value_(value) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidReferenceOfPlaybackType ||
            id == kIidAgileObject) {
            *out = static_cast<IReference<INT32>*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE get_Value(INT32* v) noexcept override {
        *v = value_;
        return S_OK;
    }

  private:
    INT32 value_;
};

// Status and type are fixed when GetPlaybackInfo creates this object, so after a command completes
// a client needs a new one to see the new status. The controls are different, as get_Controls
// reads the record when it is called.
class PlaybackInfo final : public TrackedObject, public IPlaybackInfo {
  public:
    PlaybackInfo(const std::string& key, INT32 status, std::string type)
        : TrackedObject("PlaybackInfo", key), status_(status), type_(std::move(type)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidPlaybackInfo || id == kIidAgileObject) {
            *out = static_cast<IPlaybackInfo*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE get_Controls(IPlaybackControls** v) noexcept override {
        // A missing field counts as "1", and any value other than "0" offers the skip.
        const Record r = scenario().find("media.session", key());
        *v = new PlaybackControls(key(), r.get("previous", "1") != "0", r.get("next", "1") != "0");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PlaybackStatus(INT32* v) noexcept override {
        log_event("get_PlaybackStatus", describe_key(key()) + " " + field("status", std::to_string(status_)));
        *v = status_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PlaybackType(IReference<INT32>** v) noexcept override {
        log_event("get_PlaybackType", describe_key(key()) + " " + field("type", type_));
        static const char* const names[] = {"unknown", "music", "video", "image"};
        *v = nullptr;
        // The index is the number the client receives, so "video" gives a reference holding 2. The
        // loop runs on after a match, but the names differ, so at most one object is created; a
        // repeated name would leak the earlier one.
        for (INT32 i = 0; i < 4; ++i) {
            if (type_ == names[i]) {
                *v = new PlaybackTypeReference(key(), i);
            }
        }
        return S_OK;  // "none" (or anything else): a null reference, the session does not say
    }
    HRESULT STDMETHODCALLTYPE get_AutoRepeatMode(IInspectable** v) noexcept override { return none(v); }
    HRESULT STDMETHODCALLTYPE get_PlaybackRate(IInspectable** v) noexcept override { return none(v); }
    HRESULT STDMETHODCALLTYPE get_IsShuffleActive(IInspectable** v) noexcept override { return none(v); }

  private:
    static HRESULT none(IInspectable** out) {
        *out = nullptr;
        return S_OK;
    }
    INT32 status_;
    std::string type_;
};

// Holds nothing but its key and looks up the record on each call, so an edit to the scenario is
// seen by sessions the client already has. Removing the record turns them into disconnected ones
// without touching the objects.
class Session final : public TrackedObject, public ISession {
  public:
    explicit Session(const std::string& key) : TrackedObject("Session", key) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidSession || id == kIidAgileObject) {
            *out = static_cast<ISession*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* v) noexcept override {
        const Record r = record();
        log_event("get_SourceAppUserModelId", describe_key(key()));
        // An empty kind means the lookup found no record for this key, so the player counts as
        // closed.
        if (r.kind.empty()) {
            return kDisconnected;
        }
        *v = make_hstring(r.get("id"));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    TryGetMediaPropertiesAsync(IAsyncOperation<IMediaProperties*>** op) noexcept override {
        const Record r = record();
        if (r.kind.empty()) {
            log_event("TryGetMediaPropertiesAsync", describe_key(key()) + " gone");
            return kDisconnected;
        }
        auto* operation = new Operation<IMediaProperties*>("TryGetMediaPropertiesAsync", key());
        // A failure set in "props" is delivered when the operation completes. That differs from
        // "playback_info", which makes GetPlaybackInfo itself fail at once.
        const HRESULT hr = scenario_hresult(r.get("props"));
        const long long delay = r.millis("props_delay", kDefaultDelay);
        log_event("TryGetMediaPropertiesAsync", describe_key(key()) + " " +
                                                    field("op", std::to_string(operation->number())) + " " +
                                                    field("delay", std::to_string(delay)) + " " +
                                                    field("hr", hex(static_cast<unsigned long>(hr))));
        // The fields are copied now, so a title edited during props_delay does not appear in this
        // result. With a failing code no object is made, and the operation completes with null.
        IMediaProperties* result = SUCCEEDED(hr) ? new MediaProperties(key(), r.get("title"), r.get("artist"),
                                                                       r.get("album_artist"), r.get("cover"))
                                                 : nullptr;
        operation->finish_after(delay, hr, result);
        *op = operation;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTimelineProperties(IInspectable** v) noexcept override {
        *v = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetPlaybackInfo(IPlaybackInfo** v) noexcept override {
        const Record r = record();
        log_event("GetPlaybackInfo", describe_key(key()));
        if (r.kind.empty()) {
            return kDisconnected;
        }
        // Past this check, missing fields mean a session that is playing music: the status
        // defaults to "playing", which maps to 4, and the type to "music".
        if (const HRESULT hr = scenario_hresult(r.get("playback_info")); FAILED(hr)) {
            return hr;
        }
        *v = new PlaybackInfo(key(), status_number(r.get("status", "playing")), r.get("type", "music"));
        return S_OK;
    }
    // The second argument is also the status text written to the record once the command is
    // accepted, so it must be one of the words status_number knows.
    HRESULT STDMETHODCALLTYPE TryPlayAsync(BoolOperation** op) noexcept override {
        return command("TryPlayAsync", "playing", op);
    }
    HRESULT STDMETHODCALLTYPE TryPauseAsync(BoolOperation** op) noexcept override {
        return command("TryPauseAsync", "paused", op);
    }
    // Stop, record, fast forward, rewind and the channel calls have no scenario setting and go
    // through unused, which fails them immediately without creating an operation.
    HRESULT STDMETHODCALLTYPE TryStopAsync(BoolOperation** op) noexcept override {
        return unused("TryStopAsync", op);
    }
    HRESULT STDMETHODCALLTYPE TryRecordAsync(BoolOperation** op) noexcept override {
        return unused("TryRecordAsync", op);
    }
    HRESULT STDMETHODCALLTYPE TryFastForwardAsync(BoolOperation** op) noexcept override {
        return unused("TryFastForwardAsync", op);
    }
    HRESULT STDMETHODCALLTYPE TryRewindAsync(BoolOperation** op) noexcept override {
        return unused("TryRewindAsync", op);
    }
    // "skip" is a marker and not a status: command recognises it and leaves the record's status as
    // it is. Both directions share the "command" answer.
    HRESULT STDMETHODCALLTYPE TrySkipNextAsync(BoolOperation** op) noexcept override {
        return command("TrySkipNextAsync", "skip", op);
    }
    HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(BoolOperation** op) noexcept override {
        return command("TrySkipPreviousAsync", "skip", op);
    }
    HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(BoolOperation** op) noexcept override {
        return unused("TryChangeChannelUpAsync", op);
    }
    HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(BoolOperation** op) noexcept override {
        return unused("TryChangeChannelDownAsync", op);
    }
    HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(BoolOperation** op) noexcept override {
        return command("TryTogglePlayPauseAsync", "toggle", op);
    }

  private:
    Record record() { return scenario().find("media.session", key()); }

    // The call is logged even though it is not supported, so a test can see that the client tried
    // it.
    HRESULT unused(const char* call, BoolOperation** op) {
        log_event(call, describe_key(key()));
        *op = nullptr;
        return E_NOTIMPL;
    }

    // A play, pause, toggle or skip: accepted or refused as the scenario says; an accepted play,
    // pause or toggle changes the session's status when the operation completes, as a player would.
    HRESULT command(const char* call, const char* target, BoolOperation** op) {
        const Record r = record();
        if (r.kind.empty()) {
            log_event(call, describe_key(key()) + " gone");
            return kDisconnected;
        }
        const bool toggle = std::string_view(target) == "toggle";
        // Toggling has its own field, so a scenario can refuse the toggle while a plain play or
        // pause still succeeds. This lets a test exercise a client that falls back from one to the
        // other.
        const std::string answer = r.get(toggle ? "toggle" : "command", "ok");
        const bool refuse = answer == "refuse";
        // There are two ways to say no. "refuse" completes the operation successfully with the
        // value 0, as a player that declines; an error code makes the operation itself complete
        // with that failure.
        const HRESULT hr = refuse ? S_OK : scenario_hresult(answer);
        const long long delay = r.millis("command_delay", kDefaultDelay);
        auto* operation = new Operation<boolean>(call, key());
        log_event(call, describe_key(key()) + " " + field("op", std::to_string(operation->number())) + " " +
                            field("answer", answer) + " " + field("delay", std::to_string(delay)));
        std::string status = target;
        if (toggle) {
            // The new status is worked out from the record as it is now, not when the delay ends.
            // "playing" becomes "paused", and anything else, such as "stopped", becomes "playing".
            status = r.get("status", "playing") == "playing" ? "paused" : "playing";
        }
        const bool skip = std::string_view(target) == "skip";
        operation->finish_after(delay, hr, refuse ? 0 : 1);
        // The status changes for a play, pause or toggle that was neither refused nor failed. A
        // command that is never to complete has a negative delay, so it is left out here and the
        // record keeps its old status.
        if (!refuse && !skip && SUCCEEDED(hr) && delay >= 0) {
            // The key is copied because the client may release this session before the delay is
            // over. The task captures the two strings and not the object, so it does not depend on
            // the session's lifetime.
            const std::string k = key();
            run_later(delay, [k, status] { scenario().set("media.session", k, "status", status); });
        }
        *op = operation;
        return S_OK;
    }
};

// A fixed list of the sessions present when GetSessions was called. It takes over one reference to
// each without adding its own, and the destructor gives them back; a session added to the scenario
// later appears in the next list.
class SessionList final : public TrackedObject, public IVectorView<ISession*> {
  public:
    explicit SessionList(std::vector<ISession*> sessions)
        : TrackedObject("SessionList", {}), sessions_(std::move(sessions)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidVectorViewOfSession ||
            id == kIidAgileObject) {
            *out = static_cast<IVectorView<ISession*>*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, ISession** item) noexcept override {
        // An index equal to the size is already out of range. A valid one hands out the session
        // with an added reference, so it stays usable after the list is released.
        if (index >= sessions_.size()) {
            *item = nullptr;
            return static_cast<HRESULT>(0x8000000B);  // E_BOUNDS
        }
        *item = sessions_[index];
        (*item)->AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) noexcept override {
        *size = static_cast<UINT32>(sessions_.size());
        return S_OK;
    }
    // Sessions are compared by pointer and not by key. Since each GetSessions call creates new
    // objects, a session from an earlier list is not found here even when it stands for the same
    // player.
    HRESULT STDMETHODCALLTYPE IndexOf(ISession* value, UINT32* index, boolean* found) noexcept override {
        for (UINT32 i = 0; i < sessions_.size(); ++i) {
            if (sessions_[i] == value) {
                *index = i;
                *found = 1;
                return S_OK;
            }
        }
        *index = 0;
        *found = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, ISession** items,
                                      UINT32* n) noexcept override {
        *n = 0;
        // Stops at the end of the list or when the caller's array is full. With 3 sessions, start
        // 1 and capacity 5 it copies two and sets n to 2; start 3 copies none and still succeeds.
        // Each copied pointer gets a reference that the caller must release.
        for (UINT32 i = start; i < sessions_.size() && *n < capacity; ++i) {
            items[(*n)++] = sessions_[i];
            sessions_[i]->AddRef();
        }
        return S_OK;
    }

  private:
    // Private, so outside code cannot delete the list or put it on the stack; its life is governed
    // by the reference count.
    ~SessionList() override {
        for (ISession* s : sessions_) {
            s->Release();
        }
    }
    std::vector<ISession*> sessions_;
};

class SessionManager final : public TrackedObject, public ISessionManager {
  public:
    SessionManager() : TrackedObject("SessionManager", {}) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidManager || id == kIidAgileObject) {
            *out = static_cast<ISessionManager*>(this);
            add_ref();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE GetCurrentSession(ISession** result) noexcept override {
        *result = nullptr;
        // There is no notion of a current session here, so a client has to choose from the list
        // GetSessions returns.
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSessions(IVectorView<ISession*>** result) noexcept override {
        // The service record has no key of its own, hence the empty one in the lookup.
        const Record service = scenario().find("media.service", "");
        const std::vector<Record> sessions = scenario().records("media.session");
        const HRESULT hr = scenario_hresult(service.get("sessions"));
        log_event("GetSessions", field("count", std::to_string(sessions.size())) + " " +
                                     field("hr", hex(static_cast<unsigned long>(hr))));
        // Leaving here, before any session object exists, means there is nothing to release on the
        // failure path.
        if (FAILED(hr)) {
            *result = nullptr;
            return hr;
        }
        std::vector<ISession*> list;
        // Each new session's first reference goes into the vector and from there to the
        // SessionList. With no session records the result is an empty list and S_OK, not an error.
        for (const Record& r : sessions) {
            list.push_back(new Session(r.key()));
        }
        *result = new SessionList(std::move(list));
        return S_OK;
    }
};

// One object serves both the plain activation factory and the class's static methods. A client
// gets the factory first and queries it for IManagerStatics to reach RequestAsync.
class ManagerFactory final : public TrackedObject, public IActivationFactory, public IManagerStatics {
  public:
    ManagerFactory() : TrackedObject("ManagerFactory", {}) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == kIidInspectable || id == kIidActivationFactory ||
            id == kIidAgileObject) {
            *out = static_cast<IActivationFactory*>(this);
        } else if (id == kIidManagerStatics) {
            *out = static_cast<IManagerStatics*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        add_ref();
        return S_OK;
    }
    VELORA_E2E_REFCOUNT
    VELORA_E2E_INSPECTABLE

    HRESULT STDMETHODCALLTYPE ActivateInstance(IInspectable** instance) noexcept override {
        *instance = nullptr;
        // The manager cannot be created directly; RequestAsync is the way to obtain one.
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RequestAsync(IAsyncOperation<ISessionManager*>** op) noexcept override {
        const Record service = scenario().find("media.service", "");
        // A denied or failed request is reported when the operation completes, with no manager
        // created, while RequestAsync itself returns S_OK. Clients must therefore check the
        // operation's outcome.
        const HRESULT hr = scenario_hresult(service.get("request"));
        const long long delay = service.millis("request_delay", 20);
        auto* operation = new Operation<ISessionManager*>("RequestAsync", {});
        log_event("RequestAsync", field("op", std::to_string(operation->number())) + " " +
                                      field("delay", std::to_string(delay)) + " " +
                                      field("hr", hex(static_cast<unsigned long>(hr))));
        operation->finish_after(delay, hr, SUCCEEDED(hr) ? new SessionManager() : nullptr);
        *op = operation;
        return S_OK;
    }
};

}  // namespace velora::e2e

using namespace velora::e2e;

// The Windows Runtime finds this export by name after loading the DLL, so the name must stay as it
// is, and extern "C" keeps C++ name mangling off it. On success the caller receives the new
// factory's first reference.
extern "C" __declspec(dllexport) HRESULT WINAPI
    DllGetActivationFactory(HSTRING class_id, IActivationFactory** factory) {
    if (factory == nullptr) {
        return E_POINTER;
    }
    *factory = nullptr;
    UINT32 length = 0;
    const wchar_t* name = WindowsGetStringRawBuffer(class_id, &length);
    // A std::wstring must not be built from a null pointer, so a null name is replaced by an empty
    // literal. Passing the length keeps the comparison exact even if the name contains a null
    // character.
    const std::wstring requested(name != nullptr ? name : L"", length);
    // Logged before the check, so requests for classes this DLL does not serve show up in the log
    // as well.
    log_event("DllGetActivationFactory", field("class", requested == kManagerClass ? "manager" : "other"));
    if (requested != kManagerClass) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    *factory = new ManagerFactory();
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI DllCanUnloadNow() {
    // Both conditions are needed. Live objects have their code in this DLL, and so do tasks still
    // waiting on the later thread, such as a pending status change; unloading before either is
    // finished would leave calls into unmapped memory.
    const bool idle = no_live_objects() && !work_pending();
    log_event("DllCanUnloadNow", field("answer", idle ? "yes" : "no"));
    return idle ? S_OK : S_FALSE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void* reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        // The name is set before the first event is logged, so that the attach entry already
        // carries it.
        set_log_name("media");
        log_event("attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        // On detach, Windows passes a non-null reserved pointer when the process is ending and
        // null when the DLL is being freed. The label keeps the two apart, because objects still
        // alive at process exit mean something different from objects left behind by an unload.
        log_live_objects(reserved != nullptr ? "detach-at-exit" : "detach-unload");
    }
    return TRUE;
}
