/*
 * Drives the objects returned by wrap_media_session against fake COM objects, and compares the
 * vtable slots of the declared interfaces with expected numbers. A FakeSession hands out its own
 * playback info, properties and operations by address, so a test changes a value or a status in
 * the fake and then calls through the wrapper. An operation is finished, failed or pending from
 * the start, which lets success, failure and time-out be tested without threads or a player. The
 * fakes do not count references, so their lifetime is that of the scope that declares them.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/win32/win32_hstring.h"
#include "platform/win32/win32_media_sessions.h"
#include "platform/win32/win32_stream_abi.h"
#include "platform/win32/win32_winrt_api.h"
#include "vtable_slot.h"

namespace velora::platform::win32 {
namespace {

using std::chrono::milliseconds;

// Where no media service is registered (Wine, older systems) the source reports no manager.
TEST(WinRtMediaSessionSource, MissingServiceGivesNoManager) {
    // One source is asked twice, so the second request also covers whatever state the first
    // failure left in it.
    WinRtMediaSessionSource source;
    EXPECT_EQ(source.request_manager(std::chrono::seconds(3)), nullptr);
    // Asking again (as every poll does) stays harmless.
    EXPECT_EQ(source.request_manager(std::chrono::seconds(3)), nullptr);
}

// Shared IInspectable plumbing for stack-allocated fakes (no reference counting needed).
template <typename Interface>
struct StackObject : Interface {
    // Controls and thumbnails are handed out as plain IInspectable pointers, so this query is how
    // a caller gets from them to the typed interface. A refusal also sets the out pointer to null,
    // as COM requires.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == IID_IUnknown || id == abi::iid<Interface>()) {
            *out = static_cast<Interface*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants and Release deletes nothing, so a ComPtr can hold an object on the
    // stack or inside another one. Nothing keeps such an object alive: it has to outlive the use
    // of the pointers to it.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
    // Methods that a test does not need fail with E_NOTIMPL, so an unexpected call meets an error
    // and not an invented value.
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) noexcept override { return E_NOTIMPL; }
};

// On success the caller owns the string: release takes it out of the wrapper, which would
// otherwise free it on return. On failure out is left unwritten.
HRESULT make_string(const char* text, HSTRING* out) {
    auto s = HString::from_utf8(text);
    if (!s) {
        return E_FAIL;
    }
    *out = s->release();
    return S_OK;
}

// The playback type is optional, so it travels as an object holding a value, and a null pointer
// can stand for no type.
struct FakeTypeReference : StackObject<abi::PlaybackTypeReference> {
    abi::MediaPlaybackType value = abi::MediaPlaybackType::Video;
    HRESULT STDMETHODCALLTYPE get_Value(abi::MediaPlaybackType* v) noexcept override {
        *v = value;
        return S_OK;
    }
};

struct FakeControls : StackObject<abi::ISessionPlaybackControls> {
    // The two flags differ by default, so reading one in place of the other shows up in a test.
    boolean next = 1;
    boolean previous = 0;
    bool previous_fails = false;
    HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(boolean*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(boolean*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsStopEnabled(boolean*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(boolean*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(boolean*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(boolean*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_IsNextEnabled(boolean* v) noexcept override {
        *v = next;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(boolean* v) noexcept override {
        if (previous_fails) {
            // Returns without writing v, so the caller has nothing to use but the error code.
            return E_FAIL;
        }
        *v = previous;
        return S_OK;
    }
};

struct FakePlaybackInfo : StackObject<abi::ISessionPlaybackInfo> {
    // The raw number of the interface: the tests below expect 4 to come back as Playing and 5 as
    // Paused.
    std::int32_t status = 4;
    abi::PlaybackTypeReference* type = nullptr;
    FakeControls* controls = nullptr;
    HRESULT STDMETHODCALLTYPE get_Controls(IInspectable** v) noexcept override {
        *v = controls;
        // Missing controls are a failed call as well as a null pointer. A missing type, further
        // down, is null with S_OK, so callers meet both forms of "none".
        return controls != nullptr ? S_OK : E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_PlaybackStatus(std::int32_t* s) noexcept override {
        *s = status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_PlaybackType(abi::PlaybackTypeReference** t) noexcept override {
        *t = type;
        return S_OK;
    }
};

struct FakeProperties : StackObject<abi::ISessionMediaProperties> {
    // A single space is a successful read that is empty once trimmed, so by default the album
    // artist has to stand in.
    const char* artist = " ";
    // Counts the calls, so that a test can prove a read did not happen; the returned texts alone
    // could not show it.
    int album_artist_reads = 0;
    HRESULT STDMETHODCALLTYPE get_Title(HSTRING*) noexcept override { return E_FAIL; }  // a failing read
    HRESULT STDMETHODCALLTYPE get_Subtitle(HSTRING*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* v) noexcept override {
        ++album_artist_reads;
        return make_string("Band", v);
    }
    HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* v) noexcept override {
        // A null artist means that the read itself fails, which differs from an empty text that is
        // read successfully.
        return artist != nullptr ? make_string(artist, v) : E_FAIL;
    }
    const char* album = "Album";
    IInspectable* thumbnail = nullptr;  // none: the track has no picture
    HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* v) noexcept override { return make_string(album, v); }
    HRESULT STDMETHODCALLTYPE get_TrackNumber(INT32*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Genres(IInspectable**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(INT32*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Thumbnail(IInspectable** v) noexcept override {
        *v = thumbnail;
        return S_OK;
    }
};

// One object with two interfaces: IAsyncOperation gives the result, IAsyncInfo the status and the
// cancelling. Despite the name it can also be pending or failed: a test sets status before the
// call, and nothing here moves it on afterwards.
template <typename T>
struct FinishedOperation : StackObject<abi::IAsyncOperation<T>>, IAsyncInfo {
    T value{};
    AsyncStatus status = Completed;
    // IAsyncInfo is a second base with its own vtable, so it needs a cast of its own. IUnknown
    // goes on to the first base and so gives the same pointer each time, as COM identity demands.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (id == abi::iid<IAsyncInfo>()) {
            *out = static_cast<IAsyncInfo*>(this);
            return S_OK;
        }
        return StackObject<abi::IAsyncOperation<T>>::QueryInterface(id, out);
    }
    // StackObject's versions cover the first base alone. Those that come in through IAsyncInfo
    // would stay pure virtual without these overrides, and the struct could not be instantiated.
    ULONG STDMETHODCALLTYPE AddRef() noexcept override { return 2; }
    ULONG STDMETHODCALLTYPE Release() noexcept override { return 1; }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) noexcept override { return E_NOTIMPL; }
    // The handler is neither kept nor called, whatever the status. Completion can be learned from
    // get_Status alone, and a wait on a started operation ends by its time limit.
    HRESULT STDMETHODCALLTYPE put_Completed(abi::IAsyncOperationCompletedHandler<T>*) noexcept override {
        return S_OK;  // never completes when it was not finished already
    }
    HRESULT STDMETHODCALLTYPE get_Completed(abi::IAsyncOperationCompletedHandler<T>**) noexcept override {
        return E_NOTIMPL;
    }
    // For an interface result the pointer is copied without AddRef, which works because the fakes'
    // counts are constant.
    HRESULT STDMETHODCALLTYPE GetResults(T* out) noexcept override {
        if (status != Completed) {
            return E_FAIL;
        }
        *out = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Id(UINT32*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* s) noexcept override {
        *s = status;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT*) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Cancel() noexcept override {
        // Cancelling is counted and leaves status alone, so a cancelled operation still reports
        // Started.
        ++cancels;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() noexcept override { return S_OK; }
    int cancels = 0;
};

// Each command has an operation of its own, so a test can give them different answers and see
// which one was cancelled. They are members that every call hands out again: status, value and
// cancel count stay until a test changes them.
struct FakeSession : StackObject<abi::ISession> {
    FakePlaybackInfo info;
    FakeProperties properties;
    FinishedOperation<abi::ISessionMediaProperties*> properties_operation;
    FinishedOperation<boolean> play, pause, toggle, next, previous;

    HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* v) noexcept override {
        return make_string("Spotify.exe", v);
    }
    HRESULT STDMETHODCALLTYPE
    TryGetMediaPropertiesAsync(abi::IAsyncOperation<abi::ISessionMediaProperties*>** op) noexcept override {
        // Set at each call, so the result points at the properties of this very session, with the
        // texts they hold when they are read.
        properties_operation.value = &properties;
        *op = &properties_operation;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTimelineProperties(IInspectable**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPlaybackInfo(abi::ISessionPlaybackInfo** v) noexcept override {
        *v = &info;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TryPlayAsync(abi::BoolOperation** op) noexcept override {
        return hand(play, op);
    }
    HRESULT STDMETHODCALLTYPE TryPauseAsync(abi::BoolOperation** op) noexcept override {
        return hand(pause, op);
    }
    HRESULT STDMETHODCALLTYPE TryStopAsync(abi::BoolOperation**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TryRecordAsync(abi::BoolOperation**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TryFastForwardAsync(abi::BoolOperation**) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TryRewindAsync(abi::BoolOperation**) noexcept override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TrySkipNextAsync(abi::BoolOperation** op) noexcept override {
        return hand(next, op);
    }
    HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(abi::BoolOperation** op) noexcept override {
        return hand(previous, op);
    }
    HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(abi::BoolOperation**) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(abi::BoolOperation**) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(abi::BoolOperation** op) noexcept override {
        return hand(toggle, op);
    }

    // Gives out the address of a member as its IAsyncOperation base. The caller's later Release
    // does nothing to it.
    static HRESULT hand(FinishedOperation<boolean>& operation, abi::BoolOperation** out) {
        *out = &operation;
        return S_OK;
    }
};

// A thumbnail whose open never ends.
struct FakeThumbnail : StackObject<abi::IRandomAccessStreamReference> {
    FinishedOperation<abi::IRandomAccessStreamWithContentType*> open;
    int opens = 0;
    // Started is the default here, unlike other operations, so the open hangs unless a test sets
    // another status.
    FakeThumbnail() { open.status = Started; }
    HRESULT STDMETHODCALLTYPE OpenReadAsync(abi::StreamOperation** op) noexcept override {
        ++opens;
        *op = &open;
        return S_OK;
    }
};

class WinRtMediaSessionTest : public ::testing::Test {
  protected:
    // The fakes build their texts with the runtime's string functions, so nothing here can run
    // without them. After a skip in SetUp gtest does not run the test body, and session_ stays
    // null without being used.
    void SetUp() override {
        if (winrt_api() == nullptr) {
            GTEST_SKIP() << "no Windows Runtime string functions on this system";
        }
        // attach takes the pointer over without AddRef. The Release that follows in the end is
        // harmless, since the fake ignores it.
        session_ = wrap_media_session(ComPtr<abi::ISession>::attach(&fake_));
    }
    // Declared before session_ and therefore destroyed after it, so the wrapper still finds a
    // living object when it lets go.
    FakeSession fake_;
    std::shared_ptr<MediaSession> session_;
};

TEST_F(WinRtMediaSessionTest, ReadsIdStatusAndOptionalType) {
    EXPECT_EQ(session_->source_app_user_model_id(milliseconds(500)), "Spotify.exe");
    auto info = session_->playback_info(milliseconds(500));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, MediaPlaybackStatus::Playing);
    EXPECT_EQ(info->type, std::nullopt);  // the session gave no type

    // The fake is changed between two calls on the same wrapper, which shows that playback_info
    // reads anew each time.
    FakeTypeReference video;
    fake_.info.type = &video;
    fake_.info.status = 5;
    info = session_->playback_info(milliseconds(500));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->status, MediaPlaybackStatus::Paused);
    EXPECT_EQ(info->type, MediaPlaybackType::Video);
}

TEST_F(WinRtMediaSessionTest, MetadataKeepsEachReadSeparately) {
    const auto metadata = session_->fetch_metadata(milliseconds(1500));
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->title, std::nullopt);   // its read failed; the others still happen
    EXPECT_EQ(metadata->artist, " ");           // untrimmed: trimming is the caller's
    EXPECT_EQ(metadata->album_artist, "Band");  // the artist is empty once trimmed

    // The album artist is read only where it stands in for the artist.
    struct ArtistCase {
        const char* artist;
        std::optional<std::string> album_artist;
    };
    for (const ArtistCase& c :
         {ArtistCase{"Singer", std::nullopt}, ArtistCase{"", "Band"}, ArtistCase{nullptr, "Band"}}) {
        fake_.properties.artist = c.artist;
        // The counter runs on across fetches, so it starts from zero for each case.
        fake_.properties.album_artist_reads = 0;
        const auto fetched = session_->fetch_metadata(milliseconds(1500));
        ASSERT_TRUE(fetched);
        EXPECT_EQ(fetched->album_artist, c.album_artist) << (c.artist ? c.artist : "(failed read)");
        EXPECT_EQ(fake_.properties.album_artist_reads, c.album_artist ? 1 : 0);
    }

    fake_.properties_operation.status = Started;  // a fetch that never finishes
    // The operation stays Started and the wait is zero, so the fetch gives up at once. It must
    // then cancel exactly once, so that no abandoned operation is left running.
    EXPECT_EQ(session_->fetch_metadata(milliseconds(0)), std::nullopt);
    EXPECT_EQ(fake_.properties_operation.cancels, 1);
}

TEST_F(WinRtMediaSessionTest, CommandsGiveThePlayersOneByteAnswer) {
    // The three answers are not all alike, so a fixed result would be noticed. A false is the
    // player's refusal, while nullopt further down means that no answer came in time.
    fake_.play.value = 1;
    fake_.pause.value = 0;
    fake_.toggle.value = 1;
    EXPECT_EQ(session_->try_play(milliseconds(1500)), true);
    EXPECT_EQ(session_->try_pause(milliseconds(1500)), false);
    EXPECT_EQ(session_->try_toggle_play_pause(milliseconds(1500)), true);
    fake_.toggle.status = Started;
    EXPECT_EQ(session_->try_toggle_play_pause(milliseconds(0)), std::nullopt);
    EXPECT_EQ(fake_.toggle.cancels, 1);
}

// declared is worked out from the C++ interface by slot_of, published is the expected number
// written by hand. The name becomes part of the test's name, so it has to be unique and free of
// spaces.
struct MediaSlotCase {
    const char* name;
    std::ptrdiff_t declared;
    std::ptrdiff_t published;
};

// COM calls go by position, so a method missing or out of order in a declaration would call
// another function with the wrong arguments. Slots count from 0: IUnknown takes three and
// IInspectable three more, so a runtime interface's own methods start at 6, and those of an
// interface built on IUnknown alone at 3. IsNextEnabled follows six other flags, hence 6 + 6 = 12.
// The read operation's put_Completed is at 8 because two progress accessors come before it.
const MediaSlotCase kMediaSlots[] = {
    {"Session_TrySkipNextAsync", slot_of(&abi::ISession::TrySkipNextAsync), 16},
    {"Session_TrySkipPreviousAsync", slot_of(&abi::ISession::TrySkipPreviousAsync), 17},
    {"PlaybackInfo_Controls", slot_of(&abi::ISessionPlaybackInfo::get_Controls), 6},
    {"Controls_IsNextEnabled", slot_of(&abi::ISessionPlaybackControls::get_IsNextEnabled), 12},
    {"Controls_IsPreviousEnabled", slot_of(&abi::ISessionPlaybackControls::get_IsPreviousEnabled), 13},
    {"MediaProperties_AlbumTitle", slot_of(&abi::ISessionMediaProperties::get_AlbumTitle), 10},
    {"MediaProperties_Thumbnail", slot_of(&abi::ISessionMediaProperties::get_Thumbnail), 15},
    {"StreamReference_OpenReadAsync", slot_of(&abi::IRandomAccessStreamReference::OpenReadAsync), 6},
    {"RandomAccessStream_Size", slot_of(&abi::IRandomAccessStream::get_Size), 6},
    {"InputStream_ReadAsync", slot_of(&abi::IInputStream::ReadAsync), 6},
    {"Buffer_Capacity", slot_of(&abi::IBuffer::get_Capacity), 6},
    {"Buffer_Length", slot_of(&abi::IBuffer::get_Length), 7},
    {"Buffer_PutLength", slot_of(&abi::IBuffer::put_Length), 8},
    {"BufferByteAccess_Buffer", slot_of(&abi::IBufferByteAccess::Buffer), 3},
    {"BufferFactory_Create", slot_of(&abi::IBufferFactory::Create), 6},
    {"ReadOperation_PutCompleted", slot_of(&abi::ReadOperation::put_Completed), 8},
    {"ReadOperation_GetResults", slot_of(&abi::ReadOperation::GetResults), 10},
    {"ReadCompletedHandler_Invoke", slot_of(&abi::ReadCompletedHandler::Invoke), 3},
};

class MediaControlSlot : public ::testing::TestWithParam<MediaSlotCase> {};

TEST_P(MediaControlSlot, IsThePublishedSlot) {
    EXPECT_EQ(GetParam().declared, GetParam().published);
}

INSTANTIATE_TEST_SUITE_P(Published, MediaControlSlot, ::testing::ValuesIn(kMediaSlots),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WinRtMediaSessionTest, SkipsOfferedAsTheControlsSay) {
    auto info = session_->playback_info(milliseconds(500));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->can_previous);  // no controls object: nothing offered
    EXPECT_FALSE(info->can_next);

    FakeControls controls;
    // Handed over by address while the session is already wrapped; the next playback_info picks it
    // up.
    fake_.info.controls = &controls;
    info = session_->playback_info(milliseconds(500));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->can_previous);
    EXPECT_TRUE(info->can_next);

    // Set to 1 so that the false expected below can come only from the failed read, not from the
    // flag's own value.
    controls.previous = 1;
    controls.previous_fails = true;  // a failing read offers nothing, the other one stands
    info = session_->playback_info(milliseconds(500));
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->can_previous);
    EXPECT_TRUE(info->can_next);
}

TEST_F(WinRtMediaSessionTest, SkipsAreBoundedAndCancelledOnTimeOut) {
    // Next and previous get opposite answers, so a wrapper that mixed them up would fail.
    fake_.next.value = 1;
    fake_.previous.value = 0;
    EXPECT_EQ(session_->try_skip_next(milliseconds(1500)), true);
    EXPECT_EQ(session_->try_skip_previous(milliseconds(1500)), false);
    fake_.next.status = Started;
    // Time-out and refusal stay apart: nullopt here, false for the skip above. The operation given
    // up must be cancelled once.
    EXPECT_EQ(session_->try_skip_next(milliseconds(0)), std::nullopt);
    EXPECT_EQ(fake_.next.cancels, 1);
}

}  // namespace
}  // namespace velora::platform::win32

namespace velora::platform::win32 {
namespace {

TEST_F(WinRtMediaSessionTest, ThumbnailNamesTheCoverByItsTrack) {
    // With an artist present the album artist is not needed, which lets the check further down
    // show that looking for a cover does not bring it in.
    fake_.properties.artist = "Singer";
    auto plain = session_->fetch_metadata(milliseconds(1500));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->cover_source, std::nullopt);  // no thumbnail, no cover

    FakeThumbnail thumbnail;
    fake_.properties.thumbnail = &thumbnail;
    const auto first = session_->fetch_metadata(milliseconds(1500));
    const auto again = session_->fetch_metadata(milliseconds(1500));
    // Asserted before the names are compared, since two missing cover sources would be equal as
    // well.
    ASSERT_TRUE(first && again && first->cover_source);
    EXPECT_EQ(again->cover_source, first->cover_source);  // new objects, the same picture's name
    EXPECT_EQ(first->album_artist, std::nullopt);         // still only standing in for the artist
    // Only the album text changes and the thumbnail object stays the same, so the new name must
    // come from the track's texts.
    fake_.properties.album = "Another Album";
    const auto other = session_->fetch_metadata(milliseconds(1500));
    ASSERT_TRUE(other && other->cover_source);
    EXPECT_NE(other->cover_source, first->cover_source);
    EXPECT_EQ(thumbnail.opens, 0);  // naming the picture opens nothing
}

TEST_F(WinRtMediaSessionTest, CoverFetchOpensTheLastFetchedThumbnailWithoutWaiting) {
    FakeThumbnail thumbnail;
    fake_.properties.thumbnail = &thumbnail;
    // Two objects of one listing: the metadata fetch on one, the cover fetch on the other.
    const auto last = std::make_shared<LastThumbnail>();
    // Both wrappers stand on the same fake but are separate objects, and what they share is last.
    // The thumbnail can reach the cover fetch only through it.
    const auto fetched_on = wrap_media_session(ComPtr<abi::ISession>::attach(&fake_), last);
    const auto asked_on = wrap_media_session(ComPtr<abi::ISession>::attach(&fake_), last);
    ASSERT_TRUE(fetched_on->fetch_metadata(milliseconds(1500)));
    {
        // The open starts within this call, before anything waits. The inner scope limits the life
        // of the fetch, because letting go of it is what cancels a pending open.
        const auto cover = asked_on->start_cover_fetch(kCoverEdgePixels, milliseconds(1500));
        EXPECT_EQ(thumbnail.opens, 1);
        // A wait that runs out gives nullopt and, unlike the commands' time-outs, cancels nothing,
        // so the fetch can be waited on again.
        EXPECT_EQ(cover->wait(milliseconds(20)), std::nullopt);  // the open hangs: still on its way
        EXPECT_EQ(thumbnail.open.cancels, 0);
    }
    EXPECT_EQ(thumbnail.open.cancels, 1);  // given up: cancelled
    // The thumbnail went with that fetch; without a new metadata fetch there is nothing to open.
    const auto nothing = asked_on->start_cover_fetch(kCoverEdgePixels, milliseconds(1500));
    // The result has two levels: an empty outer value means still running, an empty inner one
    // means ended without a cover. With nothing to open the fetch has already ended, so a wait of
    // zero is enough.
    const auto outcome = nothing->wait(milliseconds(0));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, std::nullopt);
    // Still the one open from before: the second fetch did not reuse the old thumbnail.
    EXPECT_EQ(thumbnail.opens, 1);
}

TEST_F(WinRtMediaSessionTest, CoverFetchWhoseOpenFailsHasEndedWithoutACover) {
    FakeThumbnail thumbnail;
    // The open call itself succeeds and hands out an operation; the failure lies in that
    // operation's status.
    thumbnail.open.status = Error;
    fake_.properties.thumbnail = &thumbnail;
    ASSERT_TRUE(session_->fetch_metadata(milliseconds(1500)));
    const auto cover = session_->start_cover_fetch(kCoverEdgePixels, milliseconds(1500));
    // A wait of zero, so the failure must be known at once and not after the 1500 ms limit has run
    // out.
    const auto outcome = cover->wait(milliseconds(0));
    ASSERT_TRUE(outcome);  // ended, not still running
    EXPECT_EQ(*outcome, std::nullopt);
}

}  // namespace
}  // namespace velora::platform::win32
