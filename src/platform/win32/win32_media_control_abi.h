// Our own declarations of the Windows.Media.Control interfaces and the Windows.Foundation generic
// instances the media-session source calls (the mingw-w64 headers carry neither), in their
// published slot order: IInspectable's six slots first, then each interface's own methods. A
// method we never call keeps its slot with an opaque signature; methods after the last one we
// call are left out. Booleans of this ABI are one byte (`boolean`).
#pragma once

#include <asyncinfo.h>
#include <hstring.h>
#include <inspectable.h>
#include <windows.h>

#include <cstdint>

#include "platform/win32/portable/win32_media_control_iids.h"
#include "platform/win32/win32_guid.h"

namespace velora::platform::win32::abi {

// ---- Windows.Foundation generics, with the ABI type of the argument as T ----

template <typename T>
struct IAsyncOperation;

template <typename T>
struct IAsyncOperationCompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<T>* operation, AsyncStatus status) = 0;  // 3
};

template <typename T>
struct IAsyncOperation : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IAsyncOperationCompletedHandler<T>* handler) = 0;   // 6
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IAsyncOperationCompletedHandler<T>** handler) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE GetResults(T* results) = 0;                                       // 8
};

template <typename T>
struct IVectorView : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, T* item) = 0;                     // 6
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;                           // 7
    virtual HRESULT STDMETHODCALLTYPE IndexOf(T value, UINT32* index, boolean* found) = 0;  // 8
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, T* items,
                                              UINT32* actual) = 0;  // 9
};

template <typename T>
struct IReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Value(T* value) = 0;  // 6
};

// ---- Windows.Media.Control ----

struct ISessionMediaProperties : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING* value) = 0;               // 6
    virtual HRESULT STDMETHODCALLTYPE get_Subtitle(HSTRING* value) = 0;            // 7
    virtual HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* value) = 0;         // 8
    virtual HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* value) = 0;              // 9
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* value) = 0;          // 10
    virtual HRESULT STDMETHODCALLTYPE get_TrackNumber(INT32* value) = 0;           // 11
    virtual HRESULT STDMETHODCALLTYPE get_Genres(IInspectable** value) = 0;        // 12
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(INT32* value) = 0;       // 13
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** value) = 0;  // 14
    // An IRandomAccessStreamReference (see win32_stream_abi.h), asked for by its id.
    virtual HRESULT STDMETHODCALLTYPE get_Thumbnail(IInspectable** value) = 0;  // 15
};

// What the session offers now; we read the skips only, the slots before them keep their places.
struct ISessionPlaybackControls : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(boolean* value) = 0;         // 6
    virtual HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(boolean* value) = 0;        // 7
    virtual HRESULT STDMETHODCALLTYPE get_IsStopEnabled(boolean* value) = 0;         // 8
    virtual HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(boolean* value) = 0;       // 9
    virtual HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(boolean* value) = 0;  // 10
    virtual HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(boolean* value) = 0;       // 11
    virtual HRESULT STDMETHODCALLTYPE get_IsNextEnabled(boolean* value) = 0;         // 12
    virtual HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(boolean* value) = 0;     // 13
};

// Windows.Media.MediaPlaybackType, a 32-bit enumeration. Its own type, not its underlying
// integer: IReference<MediaPlaybackType> has an interface id of its own, distinct from
// IReference<Int32>'s.
enum class MediaPlaybackType : std::int32_t { Unknown = 0, Music = 1, Video = 2, Image = 3 };
using PlaybackTypeReference = IReference<MediaPlaybackType>;

struct ISessionPlaybackInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Controls(IInspectable** value) = 0;               // 6
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(std::int32_t* value) = 0;          // 7
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(PlaybackTypeReference** value) = 0;  // 8
};

using BoolOperation = IAsyncOperation<boolean>;

struct ISession : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* value) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE
    TryGetMediaPropertiesAsync(IAsyncOperation<ISessionMediaProperties*>** operation) = 0;       // 7
    virtual HRESULT STDMETHODCALLTYPE GetTimelineProperties(IInspectable** result) = 0;          // 8
    virtual HRESULT STDMETHODCALLTYPE GetPlaybackInfo(ISessionPlaybackInfo** result) = 0;        // 9
    virtual HRESULT STDMETHODCALLTYPE TryPlayAsync(BoolOperation** operation) = 0;               // 10
    virtual HRESULT STDMETHODCALLTYPE TryPauseAsync(BoolOperation** operation) = 0;              // 11
    virtual HRESULT STDMETHODCALLTYPE TryStopAsync(BoolOperation** operation) = 0;               // 12
    virtual HRESULT STDMETHODCALLTYPE TryRecordAsync(BoolOperation** operation) = 0;             // 13
    virtual HRESULT STDMETHODCALLTYPE TryFastForwardAsync(BoolOperation** operation) = 0;        // 14
    virtual HRESULT STDMETHODCALLTYPE TryRewindAsync(BoolOperation** operation) = 0;             // 15
    virtual HRESULT STDMETHODCALLTYPE TrySkipNextAsync(BoolOperation** operation) = 0;           // 16
    virtual HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(BoolOperation** operation) = 0;       // 17
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(BoolOperation** operation) = 0;    // 18
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(BoolOperation** operation) = 0;  // 19
    virtual HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(BoolOperation** operation) = 0;    // 20
};

struct ISessionManager : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetCurrentSession(ISession** result) = 0;          // 6
    virtual HRESULT STDMETHODCALLTYPE GetSessions(IVectorView<ISession*>** result) = 0;  // 7
};

struct ISessionManagerStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RequestAsync(IAsyncOperation<ISessionManager*>** operation) = 0;  // 6
};

// ---- interface ids: iid<I>() gives the GUID to ask QueryInterface or a factory for ----

template <typename I>
struct InterfaceId;

#define VELORA_INTERFACE_ID(Type, expr)             \
    template <>                                     \
    struct InterfaceId<Type> {                      \
        static GUID get() { return to_guid(expr); } \
    };

VELORA_INTERFACE_ID(ISessionManagerStatics, kIidSessionManagerStatics)
VELORA_INTERFACE_ID(ISessionManager, kIidSessionManager)
VELORA_INTERFACE_ID(ISession, kIidSession)
VELORA_INTERFACE_ID(ISessionPlaybackInfo, kIidSessionPlaybackInfo)
VELORA_INTERFACE_ID(ISessionMediaProperties, kIidSessionMediaProperties)
VELORA_INTERFACE_ID(ISessionPlaybackControls, kIidSessionPlaybackControls)
VELORA_INTERFACE_ID(IAsyncOperation<ISessionManager*>, media_control_iids().async_operation_of_manager)
VELORA_INTERFACE_ID(IAsyncOperationCompletedHandler<ISessionManager*>,
                    media_control_iids().completed_handler_of_manager)
VELORA_INTERFACE_ID(IAsyncOperation<ISessionMediaProperties*>,
                    media_control_iids().async_operation_of_media_properties)
VELORA_INTERFACE_ID(IAsyncOperationCompletedHandler<ISessionMediaProperties*>,
                    media_control_iids().completed_handler_of_media_properties)
VELORA_INTERFACE_ID(BoolOperation, media_control_iids().async_operation_of_bool)
VELORA_INTERFACE_ID(IAsyncOperationCompletedHandler<boolean>, media_control_iids().completed_handler_of_bool)
VELORA_INTERFACE_ID(IVectorView<ISession*>, media_control_iids().vector_view_of_session)
VELORA_INTERFACE_ID(PlaybackTypeReference, media_control_iids().reference_of_playback_type)
VELORA_INTERFACE_ID(IAsyncInfo, kIidAsyncInfo)
VELORA_INTERFACE_ID(IAgileObject, kIidAgileObject)

#undef VELORA_INTERFACE_ID

template <typename I>
GUID iid() {
    return InterfaceId<I>::get();
}

}  // namespace velora::platform::win32::abi
