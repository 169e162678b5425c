// SHA-1 compression and padding, byte oriented; no streaming of bit lengths that are not whole bytes.
#include "platform/win32/portable/win32_sha1.h"

#include <bit>

namespace velora::platform::win32 {

// Reads exactly 64 bytes from block and folds them into state_. Bytes are joined most significant
// first, whatever the host's byte order.
void Sha1::compress(const std::uint8_t* block) {
    std::array<std::uint32_t, 80> w{};
    for (int i = 0; i < 16; ++i) {
        w[i] = std::uint32_t{block[4 * i]} << 24 | std::uint32_t{block[4 * i + 1]} << 16 |
               std::uint32_t{block[4 * i + 2]} << 8 | std::uint32_t{block[4 * i + 3]};
    }
    // Stretches the 16 message words to 80, each new word depending on four earlier ones.
    for (int i = 16; i < 80; ++i) {
        w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f = 0;
        std::uint32_t k = 0;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const std::uint32_t t = std::rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = t;
    }
    // The rounds worked on copies; adding them to the old state chains this block to all those
    // before it.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
}

// A full block is compressed at once, so block_used_ is below 64 on return and finish() has room
// for its marker byte. Input may therefore be split across calls at any point.
void Sha1::update(std::string_view bytes) {
    total_bytes_ += bytes.size();
    for (char ch : bytes) {
        block_[block_used_++] = static_cast<std::uint8_t>(ch);
        if (block_used_ == block_.size()) {
            compress(block_.data());
            block_used_ = 0;
        }
    }
}

Sha1Digest Sha1::finish() {
    // Taken from the message bytes alone, since the padding must not count towards the length.
    const std::uint64_t bit_length = total_bytes_ * 8;
    block_[block_used_++] = 0x80;
    // The last 8 bytes of the final block hold the length. A 55-byte message reaches 56 with its
    // marker and fits in one block; a 56-byte one reaches 57, so this block is zero-filled and the
    // length goes into another.
    if (block_used_ > 56) {
        while (block_used_ < 64) {
            block_[block_used_++] = 0;
        }
        compress(block_.data());
        block_used_ = 0;
    }
    while (block_used_ < 56) {
        block_[block_used_++] = 0;
    }
    for (int i = 7; i >= 0; --i) {
        block_[block_used_++] = static_cast<std::uint8_t>(bit_length >> (8 * i));
    }
    compress(block_.data());
    block_used_ = 0;

    Sha1Digest digest{};
    for (std::size_t i = 0; i < state_.size(); ++i) {
        for (std::size_t j = 0; j < 4; ++j) {
            // Each state word is written most significant byte first: shifts of 24, 16, 8 and 0.
            digest[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (24 - 8 * j));
        }
    }
    return digest;
}

Sha1Digest sha1(std::string_view bytes) {
    Sha1 hash;
    hash.update(bytes);
    return hash.finish();
}

}  // namespace velora::platform::win32
