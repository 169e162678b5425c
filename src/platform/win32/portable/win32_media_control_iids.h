// The published interface ids of the Windows.Media.Control and Windows.Foundation interfaces the
// media-session binding calls, and the ids of the generic instances it needs, derived from them.
// Only what we call is listed; events and the timeline are left out.
#pragma once

#include <string>

#include "platform/win32/portable/win32_winrt_iid.h"

namespace velora::platform::win32 {

inline constexpr Guid kIidSessionManagerStatics{
    0x2050c4ee, 0x11a0, 0x57de, {0xae, 0xd7, 0xc9, 0x7c, 0x70, 0x33, 0x82, 0x45}};
inline constexpr Guid kIidSessionManager{
    0xcace8eac, 0xe86e, 0x504a, {0xab, 0x31, 0x5f, 0xf8, 0xff, 0x1b, 0xce, 0x49}};
inline constexpr Guid kIidSession{
    0x7148c835, 0x9b14, 0x5ae2, {0xab, 0x85, 0xdc, 0x9b, 0x1c, 0x14, 0xe1, 0xa8}};
inline constexpr Guid kIidSessionPlaybackInfo{
    0x94b4b6cf, 0xe8ba, 0x51ad, {0x87, 0xa7, 0xc1, 0x0a, 0xde, 0x10, 0x61, 0x27}};
inline constexpr Guid kIidSessionMediaProperties{
    0x68856cf6, 0xadb4, 0x54b2, {0xac, 0x16, 0x05, 0x83, 0x79, 0x07, 0xac, 0xb6}};
inline constexpr Guid kIidSessionPlaybackControls{
    0x6501a3e6, 0xbc7a, 0x503a, {0xbb, 0x1b, 0x68, 0xf1, 0x58, 0xf3, 0xfb, 0x03}};

// Generic interfaces, the first part of a pinterface signature.
inline constexpr Guid kIidAsyncOperationGeneric{
    0x9fc2b0bb, 0xe446, 0x44e2, {0xaa, 0x61, 0x9c, 0xab, 0x8f, 0x63, 0x6a, 0xf2}};
inline constexpr Guid kIidAsyncOperationCompletedHandlerGeneric{
    0xfcdcf02c, 0xe5d8, 0x4478, {0x91, 0x5a, 0x4d, 0x90, 0xb7, 0x4b, 0x83, 0xa5}};
inline constexpr Guid kIidVectorViewGeneric{
    0xbbe1fa4c, 0xb0e3, 0x4583, {0xba, 0xef, 0x1f, 0x1b, 0x2e, 0x48, 0x3e, 0x56}};
inline constexpr Guid kIidReferenceGeneric{
    0x61c17706, 0x2d65, 0x11e0, {0x9a, 0xe8, 0xd4, 0x85, 0x64, 0x01, 0x54, 0x72}};

inline constexpr Guid kIidAsyncInfo{
    0x00000036, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr Guid kIidAgileObject{
    0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

inline constexpr char kSessionManagerClass[] =
    "Windows.Media.Control.GlobalSystemMediaTransportControlsSessionManager";
inline constexpr char kSessionClass[] = "Windows.Media.Control.GlobalSystemMediaTransportControlsSession";
inline constexpr char kMediaPropertiesClass[] =
    "Windows.Media.Control.GlobalSystemMediaTransportControlsSessionMediaProperties";
inline constexpr char kMediaPlaybackTypeEnum[] = "Windows.Media.MediaPlaybackType";

// Signatures of the type arguments we instantiate generics with.
std::string session_manager_signature();
std::string session_signature();
std::string media_properties_signature();
std::string media_playback_type_signature();
inline constexpr char kBooleanSignature[] = "b1";

struct MediaControlIids {
    Guid async_operation_of_manager;
    Guid completed_handler_of_manager;
    Guid async_operation_of_media_properties;
    Guid completed_handler_of_media_properties;
    Guid async_operation_of_bool;
    Guid completed_handler_of_bool;
    Guid vector_view_of_session;
    Guid reference_of_playback_type;
};

// Computed once while the program loads, before main: reading it never computes (nor allocates,
// nor throws), so it is safe inside noexcept QueryInterface and from any thread. Not for use by
// other static initializers.
const MediaControlIids& media_control_iids() noexcept;

}  // namespace velora::platform::win32
