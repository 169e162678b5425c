/*
 * Turns a PNG or JPEG held in memory into a square bitmap, either on the calling thread or on a
 * detached one. The signature picks the container, the header bytes give the size, and only a size
 * within the limits lets WIC see the data; a decoder, clipper, optional scaler and format
 * converter are then chained, and the final copy fills the bitmap. The threaded route runs the
 * same decode and hands its result over through a block both sides own, while an atomic counter
 * caps the threads. Failures along the way end in an empty result.
 */
#include "platform/win32/win32_wic_decode.h"

#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/win32/win32_com_ptr.h"

namespace velora::platform::win32 {
namespace {

enum class Container { Png, Jpeg };

// PNG needs its full eight-byte signature; JPEG is known by its start marker FF D8 plus the FF
// that opens the next marker. Shorter input matches neither.
std::optional<Container> sniff(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 8> kPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr std::array<std::uint8_t, 3> kJpeg{0xFF, 0xD8, 0xFF};
    if (bytes.size() >= kPng.size() && std::equal(kPng.begin(), kPng.end(), bytes.begin())) {
        return Container::Png;
    }
    if (bytes.size() >= kJpeg.size() && std::equal(kJpeg.begin(), kJpeg.end(), bytes.begin())) {
        return Container::Jpeg;
    }
    return std::nullopt;
}

struct Size {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// Does no bounds check: callers make sure that at + count lies within the bytes, and count stays
// at 4 or less so the value fits. The bytes 02 80 give 0x0280, which is 640.
std::uint32_t big_endian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < count; ++i) {
        v = (v << 8) | bytes[at + i];
    }
    return v;
}

// The size a PNG's header chunk gives, which must come first.
std::optional<Size> png_size(std::span<const std::uint8_t> bytes) {
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length (13 for this header),
    // 4 of chunk type, then width at 16 and height at 20.
    if (bytes.size() < 24 || big_endian(bytes, 8, 4) != 13 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        return std::nullopt;
    }
    return Size{big_endian(bytes, 16, 4), big_endian(bytes, 20, 4)};
}

// The size in a JPEG's first frame header, found by walking the segments before it.
std::optional<Size> jpeg_size(std::span<const std::uint8_t> bytes) {
    // Starts behind the two-byte start marker that sniff has already matched.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xFF) {
            return std::nullopt;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;  // fill byte
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return std::nullopt;  // the end, or the scan, before any frame header
        }
        const std::size_t length = big_endian(bytes, at + 2, 2);
        // The length counts its own two bytes, so a smaller one is malformed.
        if (length < 2) {
            return std::nullopt;
        }
        // SOF0-SOF15, except DHT (C4), JPG (C8) and DAC (CC), which share the range.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // Length field, precision byte, height and width take 7 bytes, and the width ends at
            // at + 9. The loop condition has only vouched for the first four bytes.
            if (length < 7 || at + 9 > bytes.size()) {
                return std::nullopt;
            }
            // A JPEG frame header stores the height before the width, hence the swapped offsets.
            return Size{big_endian(bytes, at + 7, 2), big_endian(bytes, at + 5, 2)};
        }
        // Skips the marker and its whole segment, so a thumbnail embedded in a metadata segment is
        // never taken for the picture. A segment at 2 with length 16 leads to 20.
        at += 2 + length;
    }
    return std::nullopt;
}

// Slots taken by decoding threads. Each successful start is paired with one decrement at the end
// of its thread.
std::atomic<int> decodes_running{0};

// What the decoding thread and its PendingCover share; the last of the two to go frees it.
struct DecodeShared {
    std::mutex mutex;
    std::condition_variable ended;
    // Guarded by the mutex, like the picture. It tells a decode that ended without a picture from
    // one still running.
    bool done = false;
    std::optional<Bitmap> picture;
};

class DecodeJob final : public PendingCover {
  public:
    explicit DecodeJob(std::shared_ptr<DecodeShared> shared) : shared_(std::move(shared)) {}

    // The outer optional is empty while the decode is still running; the inner one is empty when
    // it ended without a picture. A negative wait becomes a plain poll. The picture is copied out,
    // so a later call gets it again.
    std::optional<std::optional<Bitmap>> wait(Duration wait) override {
        std::unique_lock<std::mutex> lock(shared_->mutex);
        if (!shared_->ended.wait_for(lock, std::max(wait, Duration::zero()),
                                     [this] { return shared_->done; })) {
            return std::nullopt;
        }
        return std::optional<std::optional<Bitmap>>(shared_->picture);
    }

  private:
    std::shared_ptr<DecodeShared> shared_;
};

// Both limits apply: 6000 x 4000 passes with 24,000,000 pixels, while 8192 x 8192 has allowed
// sides but too many pixels.
bool within_limits(std::uint32_t width, std::uint32_t height) {
    return width > 0 && height > 0 && width <= kMaxWicCoverSide && height <= kMaxWicCoverSide &&
           static_cast<std::uint64_t>(width) * height <= kMaxWicCoverPixels;
}

}  // namespace

std::optional<Bitmap> decode_cover_wic(std::span<const std::uint8_t> bytes, int edge_px) {
    const std::optional<Container> container = sniff(bytes);
    // WIC takes the stream's length as a DWORD, so a larger buffer would be cut short by the cast
    // below.
    if (!container || edge_px <= 0 || bytes.size() > std::numeric_limits<DWORD>::max()) {
        return std::nullopt;
    }
    // Our own reading of the header first: a codec may decode every pixel as soon as it is
    // initialized, so the size must be known to be sane before WIC sees the bytes.
    const std::optional<Size> header = *container == Container::Png ? png_size(bytes) : jpeg_size(bytes);
    if (!header || !within_limits(header->width, header->height)) {
        return std::nullopt;
    }
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, factory.put_void())) ||
        !factory) {
        return std::nullopt;
    }
    // The stream reads the caller's bytes in place; WIC never writes to a decoder's stream.
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.put())) || !stream ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size())))) {
        return std::nullopt;
    }
    // The decoder is named, not looked for: the bytes never reach another codec.
    const GUID& format = *container == Container::Png ? GUID_ContainerFormatPng : GUID_ContainerFormatJpeg;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoder(format, nullptr, decoder.put())) || !decoder ||
        FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) {
        return std::nullopt;
    }
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(decoder->GetFrame(0, frame.put())) || !frame || FAILED(frame->GetSize(&width, &height))) {
        return std::nullopt;
    }
    // The decoder must have read the same header.
    if (width != header->width || height != header->height) {
        return std::nullopt;
    }
    // For 1920 x 1080 the side is 1080 and the cut starts at x 420, y 0. An odd difference rounds
    // down, leaving the extra column or row on the right or bottom.
    const UINT side = std::min(width, height);
    const WICRect square{static_cast<INT>((width - side) / 2), static_cast<INT>((height - side) / 2),
                         static_cast<INT>(side), static_cast<INT>(side)};
    ComPtr<IWICBitmapClipper> clipper;
    if (FAILED(factory->CreateBitmapClipper(clipper.put())) || !clipper ||
        FAILED(clipper->Initialize(frame.get(), &square))) {
        return std::nullopt;
    }
    // A side of 1080 with edge_px 96 gives 96; a side of 64 stays 64 and needs no scaler.
    const UINT edge = std::min(side, static_cast<UINT>(edge_px));
    ComPtr<IWICBitmapSource> scaled;
    if (edge < side) {
        ComPtr<IWICBitmapScaler> scaler;
        if (FAILED(factory->CreateBitmapScaler(scaler.put())) || !scaler ||
            FAILED(scaler->Initialize(clipper.get(), edge, edge, WICBitmapInterpolationModeFant)) ||
            FAILED(scaler->QueryInterface(IID_IWICBitmapSource, scaled.put_void()))) {
            return std::nullopt;
        }
    } else if (FAILED(clipper->QueryInterface(IID_IWICBitmapSource, scaled.put_void()))) {
        return std::nullopt;
    }
    // Premultiplied BGRA is 0xAARRGGBB read as little-endian words: the bitmap's own layout.
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory->CreateFormatConverter(converter.put())) || !converter ||
        FAILED(converter->Initialize(scaled.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                     nullptr, 0.0, WICBitmapPaletteTypeCustom))) {
        return std::nullopt;
    }
    Bitmap result;
    result.width = static_cast<int>(edge);
    result.height = static_cast<int>(edge);
    try {
        result.pixels.assign(static_cast<std::size_t>(edge) * edge, 0U);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // Four bytes per pixel with no padding, matching the tightly packed vector.
    const UINT stride = edge * 4U;
    if (FAILED(converter->CopyPixels(nullptr, stride, stride * edge,
                                     reinterpret_cast<BYTE*>(result.pixels.data())))) {
        return std::nullopt;
    }
    return result;
}

std::unique_ptr<PendingCover> start_cover_decode(std::vector<std::uint8_t> bytes, int edge_px) {
    // fetch_add returns the count before this call, so an old value of 3 admits the fourth decode
    // and 4 refuses the next, which gives its slot back.
    if (decodes_running.fetch_add(1) >= kMaxCoverDecodeThreads) {
        --decodes_running;
        return std::make_unique<FinishedCover>(std::nullopt);
    }
    auto shared = std::make_shared<DecodeShared>();
    try {
        // The thread owns the bytes and a share of the result block, so it depends on neither the
        // caller nor the returned object once detached.
        std::thread([shared, bytes = std::move(bytes), edge_px] {
            std::optional<Bitmap> picture;
            const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            if (SUCCEEDED(entered)) {
                picture = decode_cover_wic(bytes, edge_px);
                // Runs after decode_cover_wic has returned and released its COM pointers, and only
                // when entering the apartment succeeded.
                CoUninitialize();
            }
            {
                // Picture and flag change under one lock, so a waiter that sees done also sees the
                // result. This happens even when COM could not be entered; otherwise the waiter
                // would run into its time limit.
                const std::lock_guard<std::mutex> lock(shared->mutex);
                shared->picture = std::move(picture);
                shared->done = true;
            }
            shared->ended.notify_all();
            --decodes_running;
        }).detach();
    } catch (const std::system_error&) {
        // No thread started, so its own decrement will never run and the slot is returned here.
        --decodes_running;
        return std::make_unique<FinishedCover>(std::nullopt);
    }
    return std::make_unique<DecodeJob>(std::move(shared));
}

}  // namespace velora::platform::win32
