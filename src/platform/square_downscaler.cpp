/*
 * Shrinks the centred square of a picture by area averaging, one source row at a time. The
 * constructor works out in advance which output cells each source column and row feeds; each
 * pushed row is then reduced across into row_ and added, weighted, into the running totals in
 * sums_. ARGB rows are converted to RGBA bytes and take the same path. Once height_ rows have been
 * pushed, finish() divides the totals by the area of a cell. downscale_square() runs that whole
 * sequence over a bitmap already in memory.
 */
#include "platform/square_downscaler.h"

#include <algorithm>
#include <cmath>

namespace velora::platform {

SquareDownscaler::SquareDownscaler(int source_width, int source_height, int max_edge)
    : width_(std::max(source_width, 0)), height_(std::max(source_height, 0)) {
    const int side = std::min(width_, height_);
    // A negative max_edge also ends at 0, which leaves the tables empty; push_rgba_row() and
    // finish() both test for that before touching them. For 640x480 with max_edge 48, side is 480,
    // edge_ 48, factor 10 and area_ 100.
    edge_ = std::max(0, std::min(side, max_edge));
    if (edge_ == 0) {
        return;
    }
    const float factor = static_cast<float>(side) / static_cast<float>(edge_);
    area_ = factor * factor;
    // Each source pixel is at most one output cell wide (factor >= 1), so it touches one cell or
    // two neighbouring ones.
    const auto spread = [&](int length, std::vector<Spread>& out) {
        out.assign(static_cast<std::size_t>(length), Spread{});
        // Entries outside the square keep cell -1 and are skipped later. With length 640 and side
        // 480 the offset is 80, so columns 80 to 559 count.
        const int offset = (length - side) / 2;
        for (int i = 0; i < side; ++i) {
            const float start = static_cast<float>(i) / factor;
            const int cell = std::min(static_cast<int>(start), edge_ - 1);
            const float boundary = static_cast<float>(cell + 1);
            const float end = static_cast<float>(i + 1) / factor;
            Spread s;
            s.cell = cell;
            // Side 5 into edge 2 gives factor 2.5: pixel 2 covers 0.8 to 1.2 in output units, so
            // (1 - 0.8) * 2.5 = 0.5 of it goes to cell 0 and the rest to cell 1. The last cell
            // takes its pixels whole, so a share below 1 guarantees that cell + 1 exists.
            s.first_share = end <= boundary || cell + 1 >= edge_ ? 1.0F : (boundary - start) * factor;
            out[static_cast<std::size_t>(offset + i)] = s;
        }
    };
    spread(width_, columns_);
    spread(height_, rows_);
    row_.assign(static_cast<std::size_t>(edge_) * 4, 0.0F);
    sums_.assign(static_cast<std::size_t>(edge_) * static_cast<std::size_t>(edge_) * 4, 0.0F);
}

void SquareDownscaler::push_rgba_row(std::span<const std::uint8_t> rgba) {
    if (edge_ == 0 || next_row_ >= height_) {
        return;
    }
    // The row is counted before its size is checked, so a short row adds nothing but the rows
    // after it still land in their own place.
    const int y = next_row_++;
    const Spread r = rows_[static_cast<std::size_t>(y)];
    if (r.cell < 0 || rgba.size() < static_cast<std::size_t>(width_) * 4) {
        return;
    }
    std::fill(row_.begin(), row_.end(), 0.0F);
    for (int x = 0; x < width_; ++x) {
        const Spread c = columns_[static_cast<std::size_t>(x)];
        if (c.cell < 0) {
            continue;
        }
        const std::uint8_t* p = &rgba[static_cast<std::size_t>(x) * 4];
        const float a = p[3];
        // Colours are weighted by alpha before summing, so the hidden colour of transparent pixels
        // doesn't bleed into the average.
        const float k = a / 255.0F;
        const float px[4] = {p[0] * k, p[1] * k, p[2] * k, a};
        float* first = &row_[static_cast<std::size_t>(c.cell) * 4];
        for (int ch = 0; ch < 4; ++ch) {
            first[ch] += px[ch] * c.first_share;
        }
        if (c.first_share < 1.0F) {
            for (int ch = 0; ch < 4; ++ch) {
                first[4 + ch] += px[ch] * (1.0F - c.first_share);
            }
        }
    }
    const auto add_into = [&](int cell, float share) {
        float* out = &sums_[static_cast<std::size_t>(cell) * static_cast<std::size_t>(edge_) * 4];
        for (std::size_t i = 0; i < row_.size(); ++i) {
            out[i] += row_[i] * share;
        }
    };
    add_into(r.cell, r.first_share);
    if (r.first_share < 1.0F) {
        add_into(r.cell + 1, 1.0F - r.first_share);
    }
}

void SquareDownscaler::push_argb_row(std::span<const std::uint32_t> argb) {
    // Back to straight bytes so that one path does the averaging; premultiplied input loses
    // nothing here because the averaging premultiplies again.
    std::vector<std::uint8_t> bytes(argb.size() * 4);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint32_t c = argb[i];
        const std::uint32_t a = pixel_alpha(c);
        const auto straight = [a](std::uint32_t v) {
            // Rounds to nearest: v 64 at alpha 128 gives (16320 + 64) / 128 = 128. Zero alpha
            // would divide by zero, and a colour above its alpha is capped at 255.
            return a == 0 ? 0U : std::min<std::uint32_t>(255, (v * 255 + a / 2) / a);
        };
        bytes[i * 4 + 0] = static_cast<std::uint8_t>(straight(pixel_red(c)));
        bytes[i * 4 + 1] = static_cast<std::uint8_t>(straight(pixel_green(c)));
        bytes[i * 4 + 2] = static_cast<std::uint8_t>(straight(pixel_blue(c)));
        bytes[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    push_rgba_row(bytes);
}

Bitmap SquareDownscaler::finish() const {
    Bitmap out;
    if (!complete()) {
        return out;
    }
    out.width = edge_;
    out.height = edge_;
    out.pixels.resize(static_cast<std::size_t>(edge_) * static_cast<std::size_t>(edge_));
    const auto channel = [this](float sum, float limit) {
        const float v = std::clamp(std::round(sum / area_), 0.0F, limit);
        return static_cast<std::uint32_t>(v);
    };
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const float* s = &sums_[i * 4];
        const std::uint32_t a = channel(s[3], 255.0F);
        // Colours are clamped to the rounded alpha, because a premultiplied pixel must not have a
        // channel larger than its alpha.
        const auto limit = static_cast<float>(a);
        out.pixels[i] =
            (a << 24) | (channel(s[0], limit) << 16) | (channel(s[1], limit) << 8) | channel(s[2], limit);
    }
    return out;
}

Bitmap downscale_square(const Bitmap& source, int max_edge) {
    // The rows below are cut from the raw pixel pointer, so the pixel count has to match the
    // dimensions exactly.
    if (source.empty() || source.pixels.size() != static_cast<std::size_t>(source.width) *
                                                      static_cast<std::size_t>(source.height)) {
        return {};
    }
    SquareDownscaler scaler(source.width, source.height, max_edge);
    for (int y = 0; y < source.height; ++y) {
        scaler.push_argb_row(std::span<const std::uint32_t>(
            source.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(source.width),
            static_cast<std::size_t>(source.width)));
    }
    return scaler.finish();
}

}  // namespace velora::platform
