// Decoding a cover picture another program supplied, with the system's imaging component (WIC):
// PNG and JPEG only, told apart by their signatures so that no other codec ever sees the bytes;
// the picture's size is read from its header and checked before any pixel is decoded; the
// centred square is cut out and scaled once, by WIC, to the size the cover is drawn at.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/bitmap.h"
#include "platform/media_session_source.h"

namespace velora::platform::win32 {

// Pictures larger than this (either side, or in pixels overall) are refused from the header,
// the same limits the other backend's decoders keep.
inline constexpr std::uint32_t kMaxWicCoverSide = 8192;
inline constexpr std::uint64_t kMaxWicCoverPixels = 24ULL * 1024ULL * 1024ULL;

// The centred square of the picture scaled down to at most edge_px on a side (never up),
// premultiplied 0xAARRGGBB; none for anything that is not a sound PNG or JPEG within the limits.
// Calls COM: the calling thread must have entered an apartment (the monitor thread's
// multithreaded one does).
std::optional<Bitmap> decode_cover_wic(std::span<const std::uint8_t> bytes, int edge_px);

// At most this many decodes run at once; another one asked for meanwhile gives no cover.
inline constexpr int kMaxCoverDecodeThreads = 4;

// decode_cover_wic on a thread of its own (in the multithreaded apartment), so that a large
// picture does not hold the monitor. Dropped before it ends, the decode still runs to its end
// (bounded in bytes and pixels) and its result is let go.
std::unique_ptr<PendingCover> start_cover_decode(std::vector<std::uint8_t> bytes, int edge_px);

}  // namespace velora::platform::win32
