// Our own declarations of the Windows.Storage.Streams interfaces a session's cover is read
// through, and of the Windows.Foundation operation with progress that a stream read returns, in
// their published slot order (IInspectable's six slots first). Only what the cover read calls is
// declared; a slot before the last one we call keeps its place with an opaque signature.
#pragma once

#include <asyncinfo.h>
#include <hstring.h>
#include <inspectable.h>
#include <windows.h>

#include <cstdint>

#include "platform/win32/portable/win32_stream_iids.h"
#include "platform/win32/win32_guid.h"
#include "platform/win32/win32_media_control_abi.h"

namespace velora::platform::win32::abi {

// Windows.Storage.Streams.InputStreamOptions, a flags enumeration of 32 bits.
enum class InputStreamOptions : std::uint32_t { None = 0, Partial = 1, ReadAhead = 2 };

struct IBuffer : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Capacity(UINT32* value) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE get_Length(UINT32* value) = 0;    // 7
    virtual HRESULT STDMETHODCALLTYPE put_Length(UINT32 value) = 0;     // 8
};

// The bytes behind a buffer; a COM interface, so its own method is slot 3.
struct IBufferByteAccess : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Buffer(BYTE** value) = 0;  // 3
};

struct IBufferFactory : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE Create(UINT32 capacity, IBuffer** value) = 0;  // 6
};

template <typename TResult, typename TProgress>
struct IAsyncOperationWithProgress;

template <typename TResult, typename TProgress>
struct IAsyncOperationWithProgressCompletedHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(IAsyncOperationWithProgress<TResult, TProgress>* operation,
                                             AsyncStatus status) = 0;  // 3
};

template <typename TResult, typename TProgress>
struct IAsyncOperationWithProgress : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Progress(IUnknown* handler) = 0;   // 6
    virtual HRESULT STDMETHODCALLTYPE get_Progress(IUnknown** handler) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE
    put_Completed(IAsyncOperationWithProgressCompletedHandler<TResult, TProgress>* handler) = 0;  // 8
    virtual HRESULT STDMETHODCALLTYPE
    get_Completed(IAsyncOperationWithProgressCompletedHandler<TResult, TProgress>** handler) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE GetResults(TResult* results) = 0;                            // 10
};

using ReadOperation = IAsyncOperationWithProgress<IBuffer*, UINT32>;
using ReadCompletedHandler = IAsyncOperationWithProgressCompletedHandler<IBuffer*, UINT32>;

struct IInputStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE ReadAsync(IBuffer* buffer, UINT32 count, InputStreamOptions options,
                                                ReadOperation** operation) = 0;  // 6
};

struct IRandomAccessStream : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Size(UINT64* value) = 0;  // 6
};

// Has no methods of its own: it is asked for IRandomAccessStream and IInputStream.
struct IRandomAccessStreamWithContentType : IInspectable {};

using StreamOperation = IAsyncOperation<IRandomAccessStreamWithContentType*>;

struct IRandomAccessStreamReference : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE OpenReadAsync(StreamOperation** operation) = 0;  // 6
};

template <>
struct InterfaceId<IBuffer> {
    static GUID get() { return to_guid(kIidBuffer); }
};
template <>
struct InterfaceId<IBufferByteAccess> {
    static GUID get() { return to_guid(kIidBufferByteAccess); }
};
template <>
struct InterfaceId<IBufferFactory> {
    static GUID get() { return to_guid(kIidBufferFactory); }
};
template <>
struct InterfaceId<IInputStream> {
    static GUID get() { return to_guid(kIidInputStream); }
};
template <>
struct InterfaceId<IRandomAccessStream> {
    static GUID get() { return to_guid(kIidRandomAccessStream); }
};
template <>
struct InterfaceId<IRandomAccessStreamWithContentType> {
    static GUID get() { return to_guid(kIidRandomAccessStreamWithContentType); }
};
template <>
struct InterfaceId<IRandomAccessStreamReference> {
    static GUID get() { return to_guid(kIidRandomAccessStreamReference); }
};
template <>
struct InterfaceId<StreamOperation> {
    static GUID get() { return to_guid(stream_iids().async_operation_of_stream); }
};
template <>
struct InterfaceId<IAsyncOperationCompletedHandler<IRandomAccessStreamWithContentType*>> {
    static GUID get() { return to_guid(stream_iids().completed_handler_of_stream); }
};
template <>
struct InterfaceId<ReadOperation> {
    static GUID get() { return to_guid(stream_iids().read_operation); }
};
template <>
struct InterfaceId<ReadCompletedHandler> {
    static GUID get() { return to_guid(stream_iids().read_completed_handler); }
};

}  // namespace velora::platform::win32::abi
