// SHA-1 (FIPS 180-4) over a byte sequence. It exists only because the Windows Runtime derives the
// interface ids of generic instances from a SHA-1 name hash; nothing here is used for security.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace velora::platform::win32 {

using Sha1Digest = std::array<std::uint8_t, 20>;

class Sha1 {
  public:
    void update(std::string_view bytes);
    // Pads and returns the digest; the object is spent afterwards.
    Sha1Digest finish();

  private:
    void compress(const std::uint8_t* block);

    std::array<std::uint32_t, 5> state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::array<std::uint8_t, 64> block_{};
    std::size_t block_used_ = 0;
    std::uint64_t total_bytes_ = 0;
};

Sha1Digest sha1(std::string_view bytes);

}  // namespace velora::platform::win32
