// Reading a session's cover picture: the media properties' Thumbnail (a stream reference) is
// opened with OpenReadAsync and read with ReadAsync into a buffer, every step a bounded wait,
// cancelled when the reader gives up. The bytes come from another program: the
// stream's own size is checked against the cap before anything is read, and a read is never
// trusted to stay within what was asked.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/win32/win32_await_async.h"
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

class ReadWaiter;

// A thumbnail read in steps, so that the monitor can look at it in short waits across polls: the
// open and each read are started at once and waited for only within what wait() is given.
// Destroying an unfinished read cancels the operation in flight.
class ThumbnailRead {
  public:
    explicit ThumbnailRead(abi::IRandomAccessStreamReference* thumbnail,
                           std::uint32_t max_bytes = kMaxCoverBytes);
    ThumbnailRead(const ThumbnailRead&) = delete;
    ThumbnailRead& operator=(const ThumbnailRead&) = delete;
    ~ThumbnailRead();

    // Waits at most `wait` in all (zero only looks). Empty while the read runs; once it has ended,
    // the whole stream, or none when it could not be opened or read, holds nothing, or is (or
    // turns out to be) larger than the cap.
    std::optional<std::optional<std::vector<std::uint8_t>>> wait(Duration wait);

  private:
    void opened(abi::IRandomAccessStreamWithContentType* raw_stream);
    void start_read();
    void read_ended(abi::IBuffer* raw_result);
    void fail() { outcome_.emplace(std::nullopt); }

    std::uint32_t max_bytes_;
    std::unique_ptr<AsyncWaiter<abi::IRandomAccessStreamWithContentType*>> open_;
    std::unique_ptr<ReadWaiter> read_;
    ComPtr<abi::IInputStream> input_;
    ComPtr<abi::IBuffer> buffer_;
    std::uint64_t limit_ = 0;  // bytes to read: the stream's size, or one past the cap
    std::uint32_t chunk_ = 0;
    std::uint32_t want_ = 0;  // asked for by the read in flight
    std::vector<std::uint8_t> bytes_;
    std::optional<std::optional<std::vector<std::uint8_t>>> outcome_;
};

// The whole stream `thumbnail` names, within `timeout` overall (a ThumbnailRead waited for once).
std::optional<std::vector<std::uint8_t>> read_thumbnail(abi::IRandomAccessStreamReference* thumbnail,
                                                        Duration timeout,
                                                        std::uint32_t max_bytes = kMaxCoverBytes);

}  // namespace velora::platform::win32
