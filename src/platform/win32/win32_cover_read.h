// Reading a session's cover picture: the media properties' Thumbnail (a stream reference) is
// opened with OpenReadAsync and read with ReadAsync into a buffer, every step a bounded wait under
// one deadline, cancelled when the deadline passes. The bytes come from another program: the
// stream's own size is checked against the cap before anything is read, and a read is never
// trusted to stay within what was asked.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_stream_abi.h"

namespace velora::platform::win32 {

// A cover's encoded picture is refused past this; players' covers are tens to hundreds of KiB.
inline constexpr std::uint32_t kMaxCoverBytes = 4U * 1024U * 1024U;
// Bytes asked for per read.
inline constexpr std::uint32_t kCoverReadChunk = 64U * 1024U;

// A buffer of `capacity` bytes for ReadAsync: the system's Buffer class where it is registered
// (it marshals its bytes by value, which a stream in another process needs), else one of ours,
// which serves streams in this process. Null when neither can be had.
ComPtr<abi::IBuffer> make_read_buffer(std::uint32_t capacity);

// The whole stream `thumbnail` names, within `timeout` overall; none when it cannot be opened
// or read in time, holds nothing, or is (or turns out to be) larger than `max_bytes`.
std::optional<std::vector<std::uint8_t>> read_thumbnail(abi::IRandomAccessStreamReference* thumbnail,
                                                        Duration timeout,
                                                        std::uint32_t max_bytes = kMaxCoverBytes);

}  // namespace velora::platform::win32
