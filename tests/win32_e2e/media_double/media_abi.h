// The Windows.Media.Control interfaces as the media-session double serves them, declared here
// from the published ids and slot orders (shared/notes), independently of the program's own
// declarations, so that a slot the program calls in the wrong place shows up as a wrong answer.
// Namespace scope, external linkage: calls through these must stay virtual calls.
#pragma once

#include <asyncinfo.h>
#include <hstring.h>
#include <inspectable.h>
#include <windows.h>

#include <cstdint>

namespace velora::e2e::media_abi {

// Declared ahead because the two templates name each other: the handler's Invoke takes the
// operation, and the operation's put_Completed takes the handler. Both use only pointers, so an
// incomplete type is enough here.
template <typename T>
struct IAsyncOperation;

// Implemented by the side that waits. Operation calls Invoke with itself and the final status,
// after letting go of its lock, so the handler may call GetResults from inside Invoke without
// deadlocking.
template <typename T>
struct ICompletedHandler : IUnknown {
    // The trailing numbers are vtable slots counted from zero. IUnknown fills 0 to 2, so the first
    // method of an interface derived directly from it is 3.
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperation<T>* operation, AsyncStatus status) = 0;  // 3
};

// IInspectable adds three methods to IUnknown's three, so its first derived slot is 6. Declaration
// order is the binary contract: inserting, removing or reordering a method shifts each later slot,
// and callers then reach the wrong function without a compile error.
template <typename T>
struct IAsyncOperation : IInspectable {
    // Operation takes one handler in its lifetime and answers a second with kIllegalMethodCall. If
    // the operation has already ended, Invoke runs inside this call, on the caller's thread.
    virtual HRESULT STDMETHODCALLTYPE put_Completed(ICompletedHandler<T>* handler) = 0;   // 6
    // Operation returns an added reference, which the caller releases. The result is null before a
    // handler is set and again once completion or cancellation has taken the stored handler.
    virtual HRESULT STDMETHODCALLTYPE get_Completed(ICompletedHandler<T>** handler) = 0;  // 7
    // When T is an interface pointer, Operation adds a reference on each successful call, so two
    // calls need two releases.
    virtual HRESULT STDMETHODCALLTYPE GetResults(T* results) = 0;                         // 8
};

// An operation that reports progress (a stream read): two slots for the progress handler come
// before the completed handler's.
template <typename T, typename P>
struct IAsyncOperationWithProgress;

// A separate type from ICompletedHandler because Invoke receives the progress form of the
// operation, whose later methods sit in different slots.
template <typename T, typename P>
struct IProgressCompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperationWithProgress<T, P>* operation,
                                             AsyncStatus status) = 0;  // 3
};

// The two progress slots push the completion methods down by two: slot 8 is GetResults on a plain
// operation but put_Completed here. Code that treats one form as the other passes its arguments to
// the wrong method.
template <typename T, typename P>
struct IAsyncOperationWithProgress : IInspectable {
    // The handler is typed as plain IUnknown. The slot and the argument size are the same as with
    // an exact handler type, and OperationShape ignores the value and returns S_OK.
    virtual HRESULT STDMETHODCALLTYPE put_Progress(IUnknown* handler) = 0;                           // 6
    virtual HRESULT STDMETHODCALLTYPE get_Progress(IUnknown** handler) = 0;                          // 7
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IProgressCompletedHandler<T, P>* handler) = 0;   // 8
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IProgressCompletedHandler<T, P>** handler) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE GetResults(T* results) = 0;                                    // 10
};

// One layout serves each element type, but the interface id differs per T. GetSessions uses it
// with ISession* elements, identified by kIidVectorViewOfSession.
template <typename T>
struct IVectorView : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetAt(UINT32 index, T* item) = 0;                                 // 6
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT32* size) = 0;                                       // 7
    virtual HRESULT STDMETHODCALLTYPE IndexOf(T value, UINT32* index, boolean* found) = 0;              // 8
    // The array crosses the ABI as a capacity followed by a pointer. The capacity counts elements,
    // not bytes, and n receives how many were written, which may be fewer.
    virtual HRESULT STDMETHODCALLTYPE GetMany(UINT32 start, UINT32 capacity, T* items, UINT32* n) = 0;  // 9
};

// A boxed optional value: a null interface pointer means there is no value, so callers check the
// pointer before calling get_Value.
template <typename T>
struct IReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Value(T* value) = 0;  // 6
};

// ---- Windows.Storage.Streams, what a thumbnail is read through ----

struct IBuffer : IInspectable {
    // Capacity is the allocated size and length the number of valid bytes, with length at most
    // capacity. A reader of the data goes by length.
    virtual HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) = 0;    // 7
    virtual HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) = 0;     // 8
};

// Derives from IUnknown, not IInspectable, so Buffer is slot 3; changing the base would move it to
// 6. The pointer it yields refers to the buffer's own storage and must not be used after the
// buffer is released.
struct IBufferByteAccess : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Buffer(BYTE** value) = 0;  // 3
};

using ReadOperation = IAsyncOperationWithProgress<IBuffer*, UINT32>;

// The buffer passed in is a suggestion in the Windows contract: the data is in the buffer that the
// operation's GetResults returns, which may be another object.
struct IInputStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE ReadAsync(IBuffer* buffer, UINT32 count, UINT32 options,
                                                ReadOperation** op) = 0;  // 6
};

// Windows Runtime interfaces do not inherit the ones they require, so ReadAsync is not in this
// vtable. A caller gets it by querying the same object for kIidInputStream.
struct IRandomAccessStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT64* value) = 0;                               // 6
    virtual HRESULT STDMETHODCALLTYPE put_Size(UINT64 value) = 0;                                // 7
    virtual HRESULT STDMETHODCALLTYPE GetInputStreamAt(UINT64 position, IInputStream** s) = 0;   // 8
    // The output stream is declared as IInspectable, which keeps the slot in place without needing
    // an interface for it.
    virtual HRESULT STDMETHODCALLTYPE GetOutputStreamAt(UINT64 position, IInspectable** s) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE get_Position(UINT64* value) = 0;                           // 10
    virtual HRESULT STDMETHODCALLTYPE Seek(UINT64 position) = 0;                                 // 11
    virtual HRESULT STDMETHODCALLTYPE CloneStream(IRandomAccessStream** s) = 0;                  // 12
    virtual HRESULT STDMETHODCALLTYPE get_CanRead(boolean* value) = 0;                           // 13
    virtual HRESULT STDMETHODCALLTYPE get_CanWrite(boolean* value) = 0;                          // 14
};

// Returned HSTRINGs belong to the caller, who frees them with WindowsDeleteString. A null HSTRING
// is a valid empty string, not an error.
struct IContentTypeProvider : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_ContentType(HSTRING* value) = 0;  // 6
};

// No methods of its own: it is asked for the stream interfaces above.
struct IStreamWithContentType : IInspectable {};

// A thumbnail takes two asynchronous steps: get_Thumbnail gives this reference, OpenReadAsync
// gives the stream, and ReadAsync on its input stream interface then gives the bytes.
struct IStreamReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE OpenReadAsync(IAsyncOperation<IStreamWithContentType*>** op) = 0;  // 6
};

// Subtitle and AlbumArtist come between Title and Artist, so Artist is slot 9, not 7. The string
// getters share a signature, so a wrong slot still returns a plausible string.
struct IMediaProperties : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING* value) = 0;                // 6
    virtual HRESULT STDMETHODCALLTYPE get_Subtitle(HSTRING* value) = 0;             // 7
    virtual HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING* value) = 0;          // 8
    virtual HRESULT STDMETHODCALLTYPE get_Artist(HSTRING* value) = 0;               // 9
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTitle(HSTRING* value) = 0;           // 10
    virtual HRESULT STDMETHODCALLTYPE get_TrackNumber(INT32* value) = 0;            // 11
    virtual HRESULT STDMETHODCALLTYPE get_Genres(IInspectable** value) = 0;         // 12
    virtual HRESULT STDMETHODCALLTYPE get_AlbumTrackCount(INT32* value) = 0;        // 13
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IInspectable** value) = 0;   // 14
    virtual HRESULT STDMETHODCALLTYPE get_Thumbnail(IStreamReference** value) = 0;  // 15
};

// Fifteen getters with one signature, told apart only by position: swapping slots 12 and 13 would
// exchange next and previous with no type error. The out value is boolean, one byte, not the
// four-byte BOOL.
struct IPlaybackControls : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(boolean* value) = 0;              // 6
    virtual HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(boolean* value) = 0;             // 7
    virtual HRESULT STDMETHODCALLTYPE get_IsStopEnabled(boolean* value) = 0;              // 8
    virtual HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(boolean* value) = 0;            // 9
    virtual HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(boolean* value) = 0;       // 10
    virtual HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(boolean* value) = 0;            // 11
    virtual HRESULT STDMETHODCALLTYPE get_IsNextEnabled(boolean* value) = 0;              // 12
    virtual HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(boolean* value) = 0;          // 13
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelUpEnabled(boolean* value) = 0;         // 14
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelDownEnabled(boolean* value) = 0;       // 15
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayPauseToggleEnabled(boolean* value) = 0;   // 16
    virtual HRESULT STDMETHODCALLTYPE get_IsShuffleEnabled(boolean* value) = 0;           // 17
    virtual HRESULT STDMETHODCALLTYPE get_IsRepeatEnabled(boolean* value) = 0;            // 18
    virtual HRESULT STDMETHODCALLTYPE get_IsPlaybackRateEnabled(boolean* value) = 0;      // 19
    virtual HRESULT STDMETHODCALLTYPE get_IsPlaybackPositionEnabled(boolean* value) = 0;  // 20
};

struct IPlaybackInfo : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Controls(IPlaybackControls** value) = 0;      // 6
    // The enum crosses the ABI as a 32-bit integer, hence INT32.
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(INT32* value) = 0;             // 7
    // Optional, unlike the status: it arrives boxed in an IReference, or as null when there is no
    // playback type.
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackType(IReference<INT32>** value) = 0;  // 8
    virtual HRESULT STDMETHODCALLTYPE get_AutoRepeatMode(IInspectable** value) = 0;     // 9
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackRate(IInspectable** value) = 0;       // 10
    virtual HRESULT STDMETHODCALLTYPE get_IsShuffleActive(IInspectable** value) = 0;    // 11
};

using BoolOperation = IAsyncOperation<boolean>;

// The asynchronous methods report twice: their own HRESULT covers starting the call, and the
// outcome comes later through the operation. The plain getters among them return their result
// directly.
struct ISession : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_SourceAppUserModelId(HSTRING* value) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE
    TryGetMediaPropertiesAsync(IAsyncOperation<IMediaProperties*>** op) = 0;              // 7
    // Its slot has to stay even for callers that do not need the timeline; without it
    // GetPlaybackInfo would move from 9 to 8 and the commands after it would shift too.
    virtual HRESULT STDMETHODCALLTYPE GetTimelineProperties(IInspectable** result) = 0;   // 8
    virtual HRESULT STDMETHODCALLTYPE GetPlaybackInfo(IPlaybackInfo** result) = 0;        // 9
    // From here to slot 20 the commands share one signature and one operation type. The boolean
    // result says whether the session accepted the command, which is separate from the operation
    // failing with an error.
    virtual HRESULT STDMETHODCALLTYPE TryPlayAsync(BoolOperation** op) = 0;               // 10
    virtual HRESULT STDMETHODCALLTYPE TryPauseAsync(BoolOperation** op) = 0;              // 11
    virtual HRESULT STDMETHODCALLTYPE TryStopAsync(BoolOperation** op) = 0;               // 12
    virtual HRESULT STDMETHODCALLTYPE TryRecordAsync(BoolOperation** op) = 0;             // 13
    virtual HRESULT STDMETHODCALLTYPE TryFastForwardAsync(BoolOperation** op) = 0;        // 14
    virtual HRESULT STDMETHODCALLTYPE TryRewindAsync(BoolOperation** op) = 0;             // 15
    virtual HRESULT STDMETHODCALLTYPE TrySkipNextAsync(BoolOperation** op) = 0;           // 16
    virtual HRESULT STDMETHODCALLTYPE TrySkipPreviousAsync(BoolOperation** op) = 0;       // 17
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelUpAsync(BoolOperation** op) = 0;    // 18
    virtual HRESULT STDMETHODCALLTYPE TryChangeChannelDownAsync(BoolOperation** op) = 0;  // 19
    virtual HRESULT STDMETHODCALLTYPE TryTogglePlayPauseAsync(BoolOperation** op) = 0;    // 20
};

struct ISessionManager : IInspectable {
    // In the Windows API, success with a null session means there is no current session, so the
    // HRESULT alone is not enough to check.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentSession(ISession** result) = 0;          // 6
    virtual HRESULT STDMETHODCALLTYPE GetSessions(IVectorView<ISession*>** result) = 0;  // 7
};

// The static side of the manager class, reached through its activation factory rather than an
// instance. RequestAsync is the way in: it leads to the manager, then to sessions, and from those
// to properties and playback state.
struct IManagerStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE RequestAsync(IAsyncOperation<ISessionManager*>** op) = 0;  // 6
};

// Interface ids, as published (parameterized ones precomputed in the notes' table).
inline constexpr GUID kIidManagerStatics{
    0x2050c4ee, 0x11a0, 0x57de, {0xae, 0xd7, 0xc9, 0x7c, 0x70, 0x33, 0x82, 0x45}};
inline constexpr GUID kIidManager{
    0xcace8eac, 0xe86e, 0x504a, {0xab, 0x31, 0x5f, 0xf8, 0xff, 0x1b, 0xce, 0x49}};
inline constexpr GUID kIidSession{
    0x7148c835, 0x9b14, 0x5ae2, {0xab, 0x85, 0xdc, 0x9b, 0x1c, 0x14, 0xe1, 0xa8}};
inline constexpr GUID kIidPlaybackInfo{
    0x94b4b6cf, 0xe8ba, 0x51ad, {0x87, 0xa7, 0xc1, 0x0a, 0xde, 0x10, 0x61, 0x27}};
inline constexpr GUID kIidMediaProperties{
    0x68856cf6, 0xadb4, 0x54b2, {0xac, 0x16, 0x05, 0x83, 0x79, 0x07, 0xac, 0xb6}};
inline constexpr GUID kIidPlaybackControls{
    0x6501a3e6, 0xbc7a, 0x503a, {0xbb, 0x1b, 0x68, 0xf1, 0x58, 0xf3, 0xfb, 0x03}};
// Each instantiation of a generic interface has its own id. Operation::QueryInterface compares
// with the id for its own T and returns E_NOINTERFACE for another instantiation's.
inline constexpr GUID kIidOperationOfManager{
    0x3eec115e, 0x7346, 0x5c27, {0x8c, 0x5f, 0xda, 0x78, 0x51, 0x4a, 0x27, 0x7b}};
inline constexpr GUID kIidHandlerOfManager{
    0x10f0074e, 0x923d, 0x5510, {0x8f, 0x4a, 0xdd, 0xe3, 0x77, 0x54, 0xca, 0x0e}};
inline constexpr GUID kIidOperationOfProperties{
    0xb185e6f3, 0xe0d8, 0x51cb, {0x91, 0x3f, 0xc9, 0x8d, 0x48, 0xc9, 0x3c, 0x46}};
inline constexpr GUID kIidHandlerOfProperties{
    0x84593a3d, 0x951a, 0x55b6, {0x83, 0x53, 0x52, 0x05, 0xe5, 0x77, 0x79, 0x7b}};
inline constexpr GUID kIidOperationOfBool{
    0xcdb5efb3, 0x5788, 0x509d, {0x9b, 0xe1, 0x71, 0xcc, 0xb8, 0xa3, 0x36, 0x2a}};
inline constexpr GUID kIidHandlerOfBool{
    0xc1d3d1a2, 0xae17, 0x5a5f, {0xb5, 0xa2, 0xbd, 0xcc, 0x88, 0x44, 0x88, 0x9a}};
inline constexpr GUID kIidVectorViewOfSession{
    0x9b2672da, 0x5088, 0x5a1d, {0xac, 0xd9, 0xa3, 0xfc, 0x5e, 0xf1, 0xcf, 0xa4}};
// This id belongs to the reference of the playback type enum, not of INT32, although the code
// declares IReference<INT32>. The two share a layout, but their ids differ.
inline constexpr GUID kIidReferenceOfPlaybackType{
    0xe289f7d8, 0x6ba7, 0x50ab, {0x9f, 0x13, 0x6e, 0x4e, 0x51, 0xd1, 0x5c, 0xa4}};
inline constexpr GUID kIidStreamReference{
    0x33ee3134, 0x1dd6, 0x4e3a, {0x80, 0x67, 0xd1, 0xc1, 0x62, 0xe8, 0x64, 0x2b}};
inline constexpr GUID kIidStreamWithContentType{
    0xcc254827, 0x4b3d, 0x438f, {0x92, 0x32, 0x10, 0xc7, 0x6b, 0xc7, 0xe0, 0x38}};
// This id and the next two differ only in the end of the first group: 0fe1, 0fe2 and 0fef. Mixing
// them up hands out a pointer with the wrong vtable.
inline constexpr GUID kIidRandomAccessStream{
    0x905a0fe1, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
inline constexpr GUID kIidInputStream{
    0x905a0fe2, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
inline constexpr GUID kIidBufferByteAccess{
    0x905a0fef, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
inline constexpr GUID kIidContentTypeProvider{
    0x97d098a5, 0x3b99, 0x4de9, {0x88, 0xa5, 0xe1, 0x1d, 0x2f, 0x50, 0xc7, 0x95}};
inline constexpr GUID kIidOperationOfStream{
    0xc4a57c5e, 0x32b0, 0x55b3, {0xad, 0x13, 0xce, 0x1c, 0x23, 0x04, 0x1e, 0xd6}};
inline constexpr GUID kIidHandlerOfStream{
    0x3dddecf4, 0x1d39, 0x58e8, {0x83, 0xb1, 0xdb, 0xed, 0x54, 0x1c, 0x7f, 0x35}};
inline constexpr GUID kIidReadOperation{
    0xd26b2819, 0x897f, 0x5c7d, {0x84, 0xd6, 0x56, 0xd7, 0x96, 0x56, 0x14, 0x31}};
inline constexpr GUID kIidReadHandler{
    0x06386a7a, 0xe009, 0x5b0b, {0xab, 0x68, 0xa8, 0xe4, 0x8b, 0x51, 0x66, 0x47}};
inline constexpr GUID kIidInspectable{
    0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
// Operation has IAsyncInfo as a second interface base with its own vtable, so QueryInterface must
// return the pointer cast to that base, not the one used for the operation interface.
inline constexpr GUID kIidAsyncInfo{
    0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// A marker without methods of its own. Answering to it tells COM that the object may be called
// directly from other apartments, without a proxy.
inline constexpr GUID kIidAgileObject{
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};
inline constexpr GUID kIidActivationFactory{
    0x00000035, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The interface ids an operation and its handler answer to, by result type.
template <typename T>
struct OperationIds;
// The primary template has no definition, so an Operation whose result type lacks a specialization
// fails to compile instead of answering to a wrong id.
template <>
struct OperationIds<ISessionManager*> {
    static constexpr const GUID& operation = kIidOperationOfManager;
    static constexpr const GUID& handler = kIidHandlerOfManager;
    static constexpr const char* name = "RequestAsync";
};
template <>
struct OperationIds<IMediaProperties*> {
    static constexpr const GUID& operation = kIidOperationOfProperties;
    static constexpr const GUID& handler = kIidHandlerOfProperties;
    static constexpr const char* name = "TryGetMediaPropertiesAsync";
};
template <>
struct OperationIds<IStreamWithContentType*> {
    static constexpr const GUID& operation = kIidOperationOfStream;
    static constexpr const GUID& handler = kIidHandlerOfStream;
    static constexpr const char* name = "OpenReadAsync";
};
// Chosen by result type alone, yet these ids are for the progress form. An Operation with IBuffer*
// results therefore needs ReadOperation as its Interface argument; the default would answer to
// kIidReadOperation with GetResults at slot 8 instead of 10.
template <>
struct OperationIds<IBuffer*> {
    static constexpr const GUID& operation = kIidReadOperation;
    static constexpr const GUID& handler = kIidReadHandler;
    static constexpr const char* name = "ReadAsync";
};
// boolean is a typedef of unsigned char, so this does not match C++ bool. The session commands
// share this result type, which is why the name is a general one and cannot tell play from pause.
template <>
struct OperationIds<boolean> {
    static constexpr const GUID& operation = kIidOperationOfBool;
    static constexpr const GUID& handler = kIidHandlerOfBool;
    static constexpr const char* name = "command";
};

}  // namespace velora::e2e::media_abi
