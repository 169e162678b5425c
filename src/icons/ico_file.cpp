/*
 * Builds the bytes of an icon file: a header, one directory entry per image, then the image bodies
 * in the same order. encode_ico prepares all bodies before it writes anything, because each
 * directory entry states its body's size and offset. Bitmaps pass through encode_icon_dib, which
 * converts each pixel with straight_alpha, while PNG data is copied unchanged. One bad image makes
 * the whole result empty, so no partial file comes out.
 */
#include "icons/ico_file.h"

#include <algorithm>
#include <cstddef>

namespace velora {
namespace {

// Low byte first, whatever the byte order of the machine: 0x1234 is written as 34 12. Bits above
// the sixteenth are dropped.
void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

bool valid_size(int width, int height) {
    return width >= 1 && width <= 256 && height >= 1 && height <= 256;
}

bool matches_size(const platform::Bitmap& b) {
    return !b.empty() &&
           b.pixels.size() == static_cast<std::size_t>(b.width) * static_cast<std::size_t>(b.height);
}

constexpr std::size_t kDirHeader = 6;
constexpr std::size_t kDirEntry = 16;
constexpr std::uint32_t kInfoHeader = 40;

}  // namespace

// Divides each colour by alpha with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) / 128
// = 128. Alpha 0 returns early, as it would divide by zero. The cap at 255 keeps a colour larger
// than its alpha from spilling into the neighbouring channel's bits.
std::uint32_t straight_alpha(std::uint32_t premultiplied) {
    const std::uint32_t a = premultiplied >> 24;
    if (a == 0) {
        return 0;
    }
    const auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (un((premultiplied >> 16) & 0xFF) << 16) | (un((premultiplied >> 8) & 0xFF) << 8) |
           un(premultiplied & 0xFF);
}

std::vector<std::uint8_t> encode_icon_dib(const platform::Bitmap& image) {
    if (!matches_size(image)) {
        return {};
    }
    const auto w = static_cast<std::uint32_t>(image.width);
    const auto h = static_cast<std::uint32_t>(image.height);
    // Rounded up to whole words: a width of 16 takes 4 bytes per row, and 48 takes (79 / 32) * 4 =
    // 8.
    const std::uint32_t mask_stride = ((w + 31) / 32) * 4;  // 1 bit per pixel, rows in whole 32-bit words
    const std::uint32_t colour_bytes = w * h * 4;
    const std::uint32_t mask_bytes = mask_stride * h;

    std::vector<std::uint8_t> out;
    out.reserve(kInfoHeader + colour_bytes + mask_bytes);
    put_u32(out, kInfoHeader);
    put_u32(out, w);
    put_u32(out, h * 2);  // an icon's header counts the colour rows and the mask rows
    put_u16(out, 1);      // planes
    put_u16(out, 32);     // bits per pixel
    put_u32(out, 0);      // uncompressed
    put_u32(out, colour_bytes + mask_bytes);
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, 0);
    put_u32(out, 0);

    for (std::uint32_t row = 0; row < h; ++row) {
        const int y = static_cast<int>(h - 1 - row);  // bottom row first
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t px = straight_alpha(image.at(x, y));
            out.push_back(static_cast<std::uint8_t>(px & 0xFF));
            out.push_back(static_cast<std::uint8_t>((px >> 8) & 0xFF));
            out.push_back(static_cast<std::uint8_t>((px >> 16) & 0xFF));
            out.push_back(static_cast<std::uint8_t>(px >> 24));
        }
    }
    // The mask follows after all the colour rows and runs bottom-up like them, so both parts
    // describe the same picture.
    for (std::uint32_t row = 0; row < h; ++row) {
        const int y = static_cast<int>(h - 1 - row);
        std::vector<std::uint8_t> bits(mask_stride, 0);
        for (int x = 0; x < image.width; ++x) {
            if ((image.at(x, y) >> 24) == 0) {
                // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20
                // in byte 1.
                bits[static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80U >> (x % 8));
            }
        }
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

std::vector<std::uint8_t> encode_ico(const std::vector<IcoImage>& images) {
    // The image count is stored in a 16-bit field, which sets the upper limit.
    if (images.empty() || images.size() > 0xFFFF) {
        return {};
    }
    std::vector<std::vector<std::uint8_t>> bodies;
    bodies.reserve(images.size());
    for (const IcoImage& image : images) {
        if (!valid_size(image.width, image.height)) {
            return {};
        }
        // PNG data takes precedence over a bitmap and is not opened here, so the directory repeats
        // the width and height given in the IcoImage.
        if (!image.png.empty()) {
            bodies.push_back(image.png);
            continue;
        }
        if (image.bitmap.width != image.width || image.bitmap.height != image.height) {
            return {};
        }
        std::vector<std::uint8_t> dib = encode_icon_dib(image.bitmap);
        if (dib.empty()) {
            return {};
        }
        bodies.push_back(std::move(dib));
    }

    std::vector<std::uint8_t> out;
    put_u16(out, 0);  // reserved
    put_u16(out, 1);  // icon (2 would be a cursor)
    put_u16(out, static_cast<std::uint32_t>(images.size()));
    // Offsets count from the start of the file. With two images the first body begins at 6 + 2 *
    // 16 = 38; if it is a 16 x 16 bitmap of 40 + 1024 + 64 = 1128 bytes, the second begins at
    // 1166.
    std::size_t offset = kDirHeader + kDirEntry * images.size();
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A dimension of 256 does not fit the byte and is written as 0.
        out.push_back(static_cast<std::uint8_t>(images[i].width & 0xFF));
        out.push_back(static_cast<std::uint8_t>(images[i].height & 0xFF));
        out.push_back(0);  // no palette
        out.push_back(0);
        put_u16(out, 1);
        put_u16(out, 32);
        put_u32(out, static_cast<std::uint32_t>(bodies[i].size()));
        put_u32(out, static_cast<std::uint32_t>(offset));
        offset += bodies[i].size();
    }
    for (const auto& body : bodies) {
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

}  // namespace velora
