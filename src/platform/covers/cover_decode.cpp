#include "platform/covers/cover_decode.h"

// libjpeg's header needs size_t and FILE declared first: keep these includes in this order.
// clang-format off
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>
// clang-format on

#include "platform/square_downscaler.h"

namespace velora::platform::covers {
namespace {

// Memory libjpeg may take for one picture (progressive pictures keep every coefficient).
constexpr long kJpegMemory = 96L * 1024L * 1024L;
// Largest single chunk libpng allocates (text, ICC profiles and the like).
constexpr png_alloc_size_t kPngChunkMemory = 1024U * 1024U;

bool size_allowed(std::uint64_t width, std::uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxCoverSide && height <= kMaxCoverSide &&
           width * height <= kMaxCoverPixels;
}

// ---- JPEG. libjpeg reports errors through a callback that must not return; it jumps back to the
// decode function, whose objects with destructors were all made before the jump target.

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpeg_message(j_common_ptr info, int level) {
    // A warning (level -1) means corrupt data that libjpeg would paper over: refuse the picture.
    if (level < 0) {
        std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
    }
}

void jpeg_silent(j_common_ptr /*info*/) {}

// The scale libjpeg-turbo decodes at: the smallest picture that still covers edge_px.
unsigned jpeg_denominator(unsigned width, unsigned height, int edge_px) {
    const unsigned side = width < height ? width : height;
    unsigned denom = 1;
    while (denom < 8 && side / (denom * 2) >= static_cast<unsigned>(edge_px)) {
        denom *= 2;
    }
    return denom;
}

struct JpegState {
    jpeg_decompress_struct info{};
    JpegError error{};
    // Set after the jump target: volatile, so its value survives the jump.
    volatile bool created = false;
    ~JpegState() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
    }
};

bool decode_jpeg(std::span<const std::uint8_t> bytes, int edge_px, std::optional<SquareDownscaler>& scaler,
                 std::vector<std::uint8_t>& row) {
    JpegState state;
    state.info.err = jpeg_std_error(&state.error.manager);
    state.error.manager.error_exit = jpeg_fail;
    state.error.manager.emit_message = jpeg_message;
    state.error.manager.output_message = jpeg_silent;
    if (setjmp(state.error.jump) != 0) {
        return false;
    }
    jpeg_create_decompress(&state.info);
    state.created = true;
    state.info.mem->max_memory_to_use = kJpegMemory;
    jpeg_mem_src(&state.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK ||
        !size_allowed(state.info.image_width, state.info.image_height)) {
        return false;
    }
    state.info.scale_num = 1;
    state.info.scale_denom = jpeg_denominator(state.info.image_width, state.info.image_height, edge_px);
    state.info.out_color_space = JCS_EXT_RGBA;
    state.info.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&state.info);
    const unsigned width = state.info.output_width;
    const unsigned height = state.info.output_height;
    if (state.info.output_components != 4 || !size_allowed(width, height)) {
        return false;
    }
    scaler.emplace(static_cast<int>(width), static_cast<int>(height), edge_px);
    row.resize(static_cast<std::size_t>(width) * 4);
    while (state.info.output_scanline < height) {
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&state.info, rows, 1) != 1) {
            return false;
        }
        scaler->push_rgba_row(row);
    }
    jpeg_finish_decompress(&state.info);
    return true;
}

// ---- PNG, the same way through libpng's own jump buffer.

struct PngReader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void png_read_bytes(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    if (reader == nullptr || length > reader->bytes.size() - reader->at) {
        png_error(png, "truncated");
    }
    std::copy_n(reader->bytes.data() + reader->at, length, out);
    reader->at += length;
}

void png_quiet(png_structp /*png*/, png_const_charp /*message*/) {}

[[noreturn]] void png_fail(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngState() {
        if (png != nullptr) {
            png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        }
    }
};

// libpng sizes a chunk's buffer from the length the chunk declares, before reading its data: a few
// hundred bytes declaring a 2 GB text chunk would have it ask for 2 GB. A chunk that declares more
// than the bytes hold never belongs to a picture that can be read, so such input is refused before
// libpng sees it. Bytes after the end chunk, or too few left for another chunk header, are let be.
bool png_chunks_fit(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kFraming = 12;  // length, type and CRC around a chunk's data
    constexpr std::uint32_t kLongestChunk = 0x7FFFFFFFU;
    std::size_t at = kSignature;
    while (at <= bytes.size() && bytes.size() - at >= 8) {
        const std::uint32_t length = static_cast<std::uint32_t>(bytes[at]) << 24U |
                                     static_cast<std::uint32_t>(bytes[at + 1]) << 16U |
                                     static_cast<std::uint32_t>(bytes[at + 2]) << 8U | bytes[at + 3];
        if (length > kLongestChunk || kFraming + length > bytes.size() - at) {
            return false;
        }
        if (bytes[at + 4] == 'I' && bytes[at + 5] == 'E' && bytes[at + 6] == 'N' && bytes[at + 7] == 'D') {
            return true;
        }
        at += kFraming + length;
    }
    return true;
}

bool decode_png(std::span<const std::uint8_t> bytes, int edge_px, std::optional<SquareDownscaler>& scaler,
                std::vector<std::uint8_t>& row, std::vector<std::uint8_t>& whole) {
    PngState state;
    PngReader reader{bytes, 0};
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_fail, png_quiet);
    if (state.png == nullptr) {
        return false;
    }
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        return false;
    }
    if (setjmp(png_jmpbuf(state.png)) != 0) {
        return false;
    }
    png_set_user_limits(state.png, kMaxCoverSide, kMaxCoverSide);
    png_set_chunk_malloc_max(state.png, kPngChunkMemory);
    png_set_chunk_cache_max(state.png, 128);
    png_set_read_fn(state.png, &reader, png_read_bytes);
    png_read_info(state.png, state.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(state.png, state.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (!size_allowed(width, height)) {
        return false;
    }
    const bool interlaced = interlace != PNG_INTERLACE_NONE;
    if (interlaced && static_cast<std::uint64_t>(width) * height > kMaxInterlacedPixels) {
        return false;
    }
    // Everything becomes 8-bit RGBA.
    png_set_expand(state.png);
    png_set_strip_16(state.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(state.png);
    }
    png_set_add_alpha(state.png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(state.png);
    png_read_update_info(state.png, state.info);
    if (png_get_rowbytes(state.png, state.info) != static_cast<png_size_t>(width) * 4) {
        return false;
    }
    scaler.emplace(static_cast<int>(width), static_cast<int>(height), edge_px);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (!interlaced) {
        row.resize(stride);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(state.png, row.data(), nullptr);
            scaler->push_rgba_row(row);
        }
    } else {
        whole.resize(stride * height);
        for (int pass = 0; pass < passes; ++pass) {
            for (png_uint_32 y = 0; y < height; ++y) {
                png_read_row(state.png, whole.data() + stride * y, nullptr);
            }
        }
        for (png_uint_32 y = 0; y < height; ++y) {
            scaler->push_rgba_row(std::span<const std::uint8_t>(whole.data() + stride * y, stride));
        }
    }
    // The image data is complete; what follows it (text chunks, the end marker) is not needed.
    return true;
}

bool is_jpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool is_png(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() >= 8 && std::equal(kSignature, kSignature + 8, b.begin());
}

}  // namespace

std::optional<Bitmap> decode_cover(std::span<const std::uint8_t> bytes, int edge_px) {
    if (edge_px <= 0) {
        return std::nullopt;
    }
    // Made here, outside the functions that jump, so a jump never skips a destructor.
    std::optional<SquareDownscaler> scaler;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> whole;
    bool decoded = false;
    if (is_jpeg(bytes)) {
        decoded = decode_jpeg(bytes, edge_px, scaler, row);
    } else if (is_png(bytes) && png_chunks_fit(bytes)) {
        decoded = decode_png(bytes, edge_px, scaler, row, whole);
    }
    if (!decoded || !scaler || !scaler->complete()) {
        return std::nullopt;
    }
    Bitmap picture = scaler->finish();
    if (picture.empty()) {
        return std::nullopt;
    }
    return picture;
}

}  // namespace velora::platform::covers
