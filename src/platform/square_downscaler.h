// Area-averaging reduction of a picture's centred square, fed one source row at a time, so that a
// decoder holds one row of a large picture rather than all of it. Covers come from other
// programs at any size; what is kept is a few dozen pixels on a side.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bitmap.h"

namespace velora::platform {

class SquareDownscaler {
  public:
    // The centred square of a width x height picture becomes edge x edge pixels, edge the smaller
    // of max_edge and the square's side (pictures are never scaled up). Non-positive sizes give an
    // empty result.
    SquareDownscaler(int source_width, int source_height, int max_edge);

    int edge() const { return edge_; }
    // Rows are taken in order, top first; rows past the last are ignored.
    void push_rgba_row(std::span<const std::uint8_t> rgba);   // straight R, G, B, A bytes
    void push_argb_row(std::span<const std::uint32_t> argb);  // premultiplied 0xAARRGGBB
    bool complete() const { return next_row_ >= height_ && edge_ > 0; }
    // The premultiplied result; empty unless every row came.
    Bitmap finish() const;

  private:
    // Where a source column or row of the square lands: the first output cell and the share of
    // the source pixel that falls into it (the rest goes into the next cell).
    struct Spread {
        int cell = -1;  // -1: outside the square
        float first_share = 1.0F;
    };

    int width_ = 0;
    int height_ = 0;
    int edge_ = 0;
    int next_row_ = 0;
    std::vector<Spread> columns_;
    std::vector<Spread> rows_;
    std::vector<float> row_;   // one source row reduced across, edge x 4 floats
    std::vector<float> sums_;  // edge x edge x 4
    float area_ = 1.0F;        // source pixels per output pixel
};

// The centred square of a premultiplied bitmap, reduced to at most max_edge on a side.
Bitmap downscale_square(const Bitmap& source, int max_edge);

}  // namespace velora::platform
