// Bounds for what other programs hand us. A player, a window or a sound stream may send a title of
// any length; a dock tile shows a few dozen characters and its tooltip a few lines, so a text is
// cut where it is read, before it is copied anywhere, and everything later (matching, layout,
// measurement) works on the short copy. The cut falls on a code point boundary, so the kept part
// decodes as the peer wrote it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velora {

// Texts: a title of a few hundred characters in any script fits whole (CJK: 3 bytes a character).
inline constexpr std::size_t kPeerTextMaxBytes = 1024;
// The bound for backends that read UTF-16, before conversion: a unit becomes at most 3 UTF-8 bytes,
// so the converted text is capped again with kPeerTextMaxBytes.
inline constexpr std::size_t kPeerTextMaxUnits = kPeerTextMaxBytes / 2;
// Lists of texts (artists): the first few carry the meaning.
inline constexpr std::size_t kPeerListMaxItems = 16;

// The longest prefix of `text` of at most `max_bytes` bytes that does not end inside a UTF-8
// sequence. Bytes that are not well-formed UTF-8 are kept as they are (sanitising is the reader's
// business); a cut is only moved back over continuation bytes that follow a lead byte.
std::string_view utf8_prefix_within(std::string_view text, std::size_t max_bytes = kPeerTextMaxBytes);
// The same for UTF-16 units: a surrogate pair is never split.
std::u16string_view utf16_prefix_within(std::u16string_view text, std::size_t max_units = kPeerTextMaxUnits);

// A peer's NUL-terminated text, capped: at most max_bytes + 3 bytes of it are ever looked at, so a
// 32 MB string costs no scan of 32 MB. Null gives an empty string.
std::string capped_peer_text(const char* text, std::size_t max_bytes = kPeerTextMaxBytes);
inline std::string capped_peer_text(std::string_view text, std::size_t max_bytes = kPeerTextMaxBytes) {
    return std::string(utf8_prefix_within(text, max_bytes));
}

}  // namespace velora
