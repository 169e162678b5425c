// The published interface ids of the Windows.Storage.Streams interfaces a cover is read through
// (a session's thumbnail: a stream reference, opened, then read into buffers), and the ids of the
// generic instances that reading needs, derived from them.
#pragma once

#include <string>

#include "platform/win32/portable/win32_winrt_iid.h"

namespace velora::platform::win32 {

inline constexpr Guid kIidRandomAccessStreamReference{
    0x33ee3134, 0x1dd6, 0x4e3a, {0x80, 0x67, 0xd1, 0xc1, 0x62, 0xe8, 0x64, 0x2b}};
inline constexpr Guid kIidRandomAccessStreamWithContentType{
    0xcc254827, 0x4b3d, 0x438f, {0x92, 0x32, 0x10, 0xc7, 0x6b, 0xc7, 0xe0, 0x38}};
inline constexpr Guid kIidRandomAccessStream{
    0x905a0fe1, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
inline constexpr Guid kIidInputStream{
    0x905a0fe2, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
inline constexpr Guid kIidBuffer{
    0x905a0fe0, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
// A COM interface (IUnknown-based), not a Windows Runtime one.
inline constexpr Guid kIidBufferByteAccess{
    0x905a0fef, 0xbc53, 0x11df, {0x8c, 0x49, 0x00, 0x1e, 0x4f, 0xc6, 0x86, 0xda}};
// IInspectable's own id, which the import libraries do not carry.
inline constexpr Guid kIidInspectable{
    0xaf86e2e0, 0xb12d, 0x4c6a, {0x9c, 0x5a, 0xd7, 0xaa, 0x65, 0x10, 0x1e, 0x90}};
inline constexpr Guid kIidBufferFactory{
    0x71af914d, 0xc10f, 0x484b, {0xbc, 0x50, 0x14, 0xbc, 0x62, 0x3b, 0x3a, 0x27}};
inline constexpr char kBufferClass[] = "Windows.Storage.Streams.Buffer";

// Generic interfaces with progress, the first part of their instances' signatures.
inline constexpr Guid kIidAsyncOperationWithProgressGeneric{
    0xb5d036d7, 0xe297, 0x498f, {0xba, 0x60, 0x02, 0x89, 0xe7, 0x6e, 0x23, 0xdd}};
inline constexpr Guid kIidAsyncOperationWithProgressCompletedHandlerGeneric{
    0xe85df41d, 0x6aa7, 0x46e3, {0xa8, 0xe2, 0xf0, 0x09, 0xd8, 0x40, 0xc6, 0x27}};

inline constexpr char kUInt32Signature[] = "u4";

struct StreamIids {
    // IAsyncOperation<IRandomAccessStreamWithContentType>, what OpenReadAsync gives, and its handler.
    Guid async_operation_of_stream;
    Guid completed_handler_of_stream;
    // IAsyncOperationWithProgress<IBuffer, UInt32>, what ReadAsync gives, and its handler.
    Guid read_operation;
    Guid read_completed_handler;
};

// Computed once while the program loads, like media_control_iids(): safe from any thread and
// inside noexcept QueryInterface. Not for use by other static initializers.
const StreamIids& stream_iids() noexcept;

}  // namespace velora::platform::win32
