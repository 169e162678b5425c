// The cover decoder over the system's imaging component, under Wine its real PNG and JPEG
// decoders. Pictures are made here: PNG by a small writer (stored deflate blocks), so that headers
// can say anything; JPEG and BMP with the imaging component's own encoders.
#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win32/win32_com_ptr.h"
#include "platform/win32/win32_wic_decode.h"

namespace velora::platform::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Bitwise CRC-32 in its reflected form, low bit first. It starts from all ones but returns the
// register without the closing inversion. put_chunk applies that, so a new caller has to do the
// same to get a checksum PNG readers accept.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xFFFFFFFFU) {
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
        }
    }
    return crc;
}

// Most significant byte first, as PNG wants its integers. The same order turns a pixel 0xRRGGBBAA
// into the bytes R, G, B, A, which is why make_png uses it for pixels as well.
void put_u32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// Length, type, data, checksum. The length counts the data alone while the checksum covers type
// and data, so start is taken after the length has been written. type must have at least four
// characters; an empty data vector gives a 12-byte chunk, as IEND needs.
void put_chunk(Bytes& out, const char* type, const Bytes& data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_u32(out, crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFU);
}

// A PNG of straight RGBA pixels given as 0xRRGGBBAA, rows top first. The header may claim other
// dimensions than the pixels have (`claimed_width` / `claimed_height`), as a hostile file would.
Bytes make_png(std::uint32_t width, std::uint32_t height, const std::vector<std::uint32_t>& rgba,
               std::uint32_t claimed_width = 0, std::uint32_t claimed_height = 0) {
    Bytes out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    // Zero means no claim, so a header that says zero cannot be made here. Only the header takes
    // the claimed size; the rows below keep the true one. The checksums are right either way, so a
    // bad checksum cannot be the reason for a refusal.
    put_u32(header, claimed_width != 0 ? claimed_width : width);
    put_u32(header, claimed_height != 0 ? claimed_height : height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    put_chunk(out, "IHDR", header);
    Bytes raw;
    for (std::uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        for (std::uint32_t x = 0; x < width; ++x) {
            put_u32(raw, rgba[y * width + x]);
        }
    }
    // zlib: stored blocks of at most 65535 bytes, then the Adler-32 of the raw data.
    Bytes z{0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // Block header: the last-block flag, the length low byte first, then its complement. A 6 x
        // 4 picture has 4 * (1 + 24) = 100 raw bytes, hence one block that starts 01 64 00 9B FF.
        // A flag set too early would make a reader stop before the rest.
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521U;
        b = (b + a) % 65521U;
    }
    put_u32(z, (b << 16) | a);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});
    return out;
}

// Left part of the columns one colour, the rest another.
std::vector<std::uint32_t> split_columns(std::uint32_t w, std::uint32_t h, std::uint32_t at,
                                         std::uint32_t left, std::uint32_t right) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            px[y * w + x] = x < at ? left : right;
        }
    }
    return px;
}

class WicDecodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IWICImagingFactory, factory_.put_void())));
    }
    void TearDown() override {
        // The factory has to go while COM is still up: the member's own destructor runs after
        // TearDown, when CoUninitialize has been called.
        factory_.reset();
        CoUninitialize();
    }

    // A solid w x h picture in `container`, written by the imaging component's encoder.
    Bytes encode(const GUID& container, UINT w, UINT h, std::array<BYTE, 3> bgr) {
        ComPtr<IStream> memory;
        ComPtr<IWICBitmapEncoder> encoder;
        ComPtr<IWICBitmapFrameEncode> frame;
        ComPtr<IPropertyBag2> options;
        // TRUE ties the memory block to the stream: the last release of the stream frees it, so
        // the bytes are copied into a vector before this method returns.
        EXPECT_TRUE(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, memory.put())));
        EXPECT_TRUE(SUCCEEDED(factory_->CreateEncoder(container, nullptr, encoder.put())));
        if (!memory || !encoder || FAILED(encoder->Initialize(memory.get(), WICBitmapEncoderNoCache)) ||
            FAILED(encoder->CreateNewFrame(frame.put(), options.put())) ||
            FAILED(frame->Initialize(options.get())) || FAILED(frame->SetSize(w, h))) {
            ADD_FAILURE() << "the encoder did not start";
            return {};
        }
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        EXPECT_TRUE(SUCCEEDED(frame->SetPixelFormat(&format)));
        EXPECT_TRUE(IsEqualGUID(format, GUID_WICPixelFormat24bppBGR));
        const UINT stride = (w * 3 + 3) & ~3U;
        Bytes pixels(static_cast<std::size_t>(stride) * h);
        for (UINT y = 0; y < h; ++y) {
            for (UINT x = 0; x < w; ++x) {
                std::copy(bgr.begin(), bgr.end(), pixels.begin() + y * stride + x * 3);
            }
        }
        EXPECT_TRUE(
            SUCCEEDED(frame->WritePixels(h, stride, static_cast<UINT>(pixels.size()), pixels.data())));
        EXPECT_TRUE(SUCCEEDED(frame->Commit()));
        EXPECT_TRUE(SUCCEEDED(encoder->Commit()));
        HGLOBAL global = nullptr;
        EXPECT_TRUE(SUCCEEDED(GetHGlobalFromStream(memory.get(), &global)));
        // The block behind the stream can be larger than what was written, so the length comes
        // from Stat and not from the size of the block.
        STATSTG stat{};
        EXPECT_TRUE(SUCCEEDED(memory->Stat(&stat, STATFLAG_NONAME)));
        const auto* data = static_cast<const std::uint8_t*>(GlobalLock(global));
        Bytes out(data, data + stat.cbSize.QuadPart);
        GlobalUnlock(global);
        return out;
    }

    // Whether the imaging component on its own (finding the codec itself) decodes these bytes.
    bool system_decodes(const Bytes& bytes) {
        // InitializeFromMemory reads the caller's buffer in place, so bytes must outlive the
        // stream; here all three objects are released before the method returns. The const_cast is
        // there because the interface takes a non-const pointer.
        ComPtr<IWICStream> stream;
        ComPtr<IWICBitmapDecoder> decoder;
        ComPtr<IWICBitmapFrameDecode> frame;
        return SUCCEEDED(factory_->CreateStream(stream.put())) &&
               SUCCEEDED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                                      static_cast<DWORD>(bytes.size()))) &&
               SUCCEEDED(factory_->CreateDecoderFromStream(stream.get(), nullptr,
                                                           WICDecodeMetadataCacheOnDemand, decoder.put())) &&
               SUCCEEDED(decoder->GetFrame(0, frame.put()));
    }

    ComPtr<IWICImagingFactory> factory_;
};

// Compares the four bytes one by one, so a difference in one channel cannot carry into its
// neighbour. The tolerance is per channel and inclusive: with 1, 0x80 matches 0x7F to 0x81.
bool close_to(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            return false;
        }
    }
    return true;
}

std::string hex(std::uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof(text), "%08X", v);
    return text;
}

// The square of a 6 x 4 picture has side 4 and starts at column (6 - 4) / 2 = 1, so source columns
// 1-4 become 0-3: two red, two blue. White at alpha 0x80 turns into 0x80808080 once multiplied.
// The edge of 80 is larger than the side, so the size stays 4.
TEST_F(WicDecodeTest, PngGivesItsCentredSquarePremultipliedAndNeverScaledUp) {
    // 6 x 4: three red columns, three blue; one half-transparent white pixel in the square.
    auto px = split_columns(6, 4, 3, 0xFF0000FFU, 0x0000FFFFU);
    px[0 * 6 + 1] = 0xFFFFFF80U;
    px[0 * 6 + 0] = 0x00FF00FFU;  // outside the square: must not show
    const auto bitmap = decode_cover_wic(make_png(6, 4, px), 80);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, 4);
    ASSERT_EQ(bitmap->height, 4);
    ASSERT_EQ(bitmap->pixels.size(), 16U);
    struct Expected {
        int x, y;
        std::uint32_t argb;
    };
    for (const Expected& e :
         {Expected{0, 0, 0x80808080U}, Expected{1, 0, 0xFFFF0000U}, Expected{0, 3, 0xFFFF0000U},
          Expected{2, 1, 0xFF0000FFU}, Expected{3, 3, 0xFF0000FFU}}) {
        EXPECT_TRUE(close_to(bitmap->at(e.x, e.y), e.argb, 1))
            << "(" << e.x << "," << e.y << ") " << hex(bitmap->at(e.x, e.y)) << " not " << hex(e.argb);
    }
}

// The 32-pixel square is halved to 16, so the colour change at source column 32 falls at output
// column (32 - 16) / 2 = 8. Columns 2 and 13 are checked because they lie well away from it, where
// blending by the scaler does not matter.
TEST_F(WicDecodeTest, LargePictureIsCutToItsSquareAndScaledOnceToTheEdge) {
    // Wide: the square is columns 16-47, green left of 32 and blue from it.
    const auto wide =
        decode_cover_wic(make_png(64, 32, split_columns(64, 32, 32, 0x00FF00FFU, 0x0000FFFFU)), 16);
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->width, 16);
    ASSERT_EQ(wide->height, 16);
    EXPECT_TRUE(close_to(wide->at(2, 8), 0xFF00FF00U, 2)) << hex(wide->at(2, 8));
    EXPECT_TRUE(close_to(wide->at(13, 8), 0xFF0000FFU, 2)) << hex(wide->at(13, 8));

    // Tall: rows 20-39 of 60, red above row 30 and blue from it.
    std::vector<std::uint32_t> tall(20 * 60);
    for (std::size_t i = 0; i < tall.size(); ++i) {
        tall[i] = i / 20 < 30 ? 0xFF0000FFU : 0x0000FFFFU;
    }
    const auto cut = decode_cover_wic(make_png(20, 60, tall), 80);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->width, 20);
    EXPECT_TRUE(close_to(cut->at(5, 2), 0xFFFF0000U, 1)) << hex(cut->at(5, 2));
    EXPECT_TRUE(close_to(cut->at(5, 17), 0xFF0000FFU, 1)) << hex(cut->at(5, 17));
}

// The square of 48 x 40 has side 40 and is scaled down to 24. B, G, R of 16, 128, 240 read as
// 0xFFF08010 in ARGB; the tolerance of 12 leaves room for JPEG's lossy colour conversion.
TEST_F(WicDecodeTest, JpegDecodesToItsColour) {
    const Bytes jpeg = encode(GUID_ContainerFormatJpeg, 48, 40, {16, 128, 240});  // B, G, R
    ASSERT_GT(jpeg.size(), 100U);
    const auto bitmap = decode_cover_wic(jpeg, 24);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->width, 24);
    ASSERT_EQ(bitmap->height, 24);
    EXPECT_TRUE(close_to(bitmap->at(12, 12), 0xFFF08010U, 12)) << hex(bitmap->at(12, 12));
    EXPECT_TRUE(close_to(bitmap->at(0, 23), 0xFFF08010U, 12)) << hex(bitmap->at(0, 23));
}

TEST_F(WicDecodeTest, DecodeOnItsOwnThreadGivesTheSamePicture) {
    const Bytes png = make_png(64, 32, split_columns(64, 32, 32, 0x00FF00FFU, 0x0000FFFFU));
    const auto direct = decode_cover_wic(png, 16);
    ASSERT_TRUE(direct);
    const auto job = start_cover_decode(png, 16);
    // Two layers of optional: the outer one is empty if the job has not ended in time, the inner
    // one is the decoder's own answer.
    const auto outcome = job->wait(std::chrono::seconds(10));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, direct);

    // Forty bytes hold the signature (8), the whole header chunk (25) and 7 bytes of the next
    // chunk, so the header is sound but no pixel data follows.
    const auto broken = start_cover_decode(Bytes(png.begin(), png.begin() + 40), 16);
    const auto none = broken->wait(std::chrono::seconds(10));
    ASSERT_TRUE(none);  // ended
    EXPECT_EQ(*none, std::nullopt);
}

struct HostileCase {
    const char* name;
    Bytes bytes;
    int edge = 80;
};

TEST_F(WicDecodeTest, HostileOrForeignBytesGiveNoCover) {
    const Bytes png = make_png(32, 32, split_columns(32, 32, 16, 0xFF0000FFU, 0x0000FFFFU));
    const Bytes jpeg = encode(GUID_ContainerFormatJpeg, 32, 32, {0, 0, 255});
    const Bytes bmp = encode(GUID_ContainerFormatBmp, 8, 8, {0, 0, 255});
    ASSERT_TRUE(decode_cover_wic(png, 80));  // the sound originals decode
    ASSERT_TRUE(decode_cover_wic(jpeg, 80));
    // The system would decode the BMP: refusing it is the decoder's own choice of formats.
    ASSERT_TRUE(system_decodes(bmp));

    Bytes jpeg_signature_then_noise{0xFF, 0xD8, 0xFF};
    for (int i = 0; i < 500; ++i) {
        jpeg_signature_then_noise.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    }
    const std::vector<std::uint32_t> one{0xFF0000FFU};
    // The encoder's own JPEG with its frame header saying 9000 x 9000.
    Bytes jpeg_huge_frame = jpeg;
    // Looks for the baseline frame marker FF C0. After it come two length bytes and one precision
    // byte, so the height is at i + 5 and the width at i + 7, high byte first: 0x2328 is 9000. The
    // bound on i + 8 keeps the last byte written inside the vector.
    for (std::size_t i = 2; i + 8 < jpeg_huge_frame.size(); ++i) {
        if (jpeg_huge_frame[i] == 0xFF && jpeg_huge_frame[i + 1] == 0xC0) {
            for (const std::size_t at : {i + 5, i + 7}) {
                jpeg_huge_frame[at] = 0x23;
                jpeg_huge_frame[at + 1] = 0x28;
            }
            break;
        }
    }
    // If the encoder wrote no such marker the copy would still be a good picture, and the case
    // below would test nothing.
    ASSERT_NE(jpeg_huge_frame, jpeg);
    // 9000 x 16 is just 144,000 pixels, so it tries the side; 5000 x 5000 has a shorter longest
    // side but 25,000,000 pixels, so it tries the area. zero_edge passes the sound PNG, leaving
    // the edge as the one reason to refuse.
    const HostileCase cases[] = {
        {"empty", {}},
        {"zero_bytes", Bytes(1024, 0)},
        {"png_signature_only", Bytes(png.begin(), png.begin() + 8)},
        {"png_cut_in_its_data",
         Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2))},
        {"png_header_larger_than_its_data", make_png(1, 1, one, 64, 64)},
        {"png_claims_100000_square", make_png(1, 1, one, 100000, 100000)},
        {"png_side_over_the_cap", make_png(1, 1, one, 9000, 16)},
        {"png_pixels_over_the_cap", make_png(1, 1, one, 5000, 5000)},
        {"jpeg_cut_before_its_frame", Bytes(jpeg.begin(), jpeg.begin() + 20)},
        {"jpeg_frame_claims_9000_square", jpeg_huge_frame},
        {"jpeg_signature_then_noise", jpeg_signature_then_noise},
        {"bmp", bmp},
        {"zero_edge", png, 0},
    };
    for (const HostileCase& c : cases) {
        EXPECT_FALSE(decode_cover_wic(c.bytes, c.edge)) << c.name;
    }
}

}  // namespace
}  // namespace velora::platform::win32
