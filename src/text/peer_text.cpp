#include "text/peer_text.h"

#include <cstring>

namespace velora {
namespace {

constexpr bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// How many bytes the sequence led by `lead` has; 1 for anything that does not lead one.
constexpr std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 1;
}

}  // namespace

std::string_view utf8_prefix_within(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text;
    }
    // Only a continuation byte right after the cut can mean a split sequence. Its lead is at most
    // three bytes back; the sequence goes whole when it would reach past the cut.
    if (is_continuation(static_cast<unsigned char>(text[max_bytes]))) {
        for (std::size_t back = 1; back <= 3 && back <= max_bytes; ++back) {
            const auto b = static_cast<unsigned char>(text[max_bytes - back]);
            if (!is_continuation(b)) {
                if (sequence_length(b) > back) {
                    return text.substr(0, max_bytes - back);
                }
                break;
            }
        }
    }
    return text.substr(0, max_bytes);
}

std::u16string_view utf16_prefix_within(std::u16string_view text, std::size_t max_units) {
    if (text.size() <= max_units) {
        return text;
    }
    std::size_t cut = max_units;
    // A high surrogate as the last kept unit would lose its partner.
    if (cut > 0 && text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF && text[cut] >= 0xDC00 &&
        text[cut] <= 0xDFFF) {
        --cut;
    }
    return text.substr(0, cut);
}

std::string capped_peer_text(const char* text, std::size_t max_bytes) {
    if (text == nullptr) {
        return {};
    }
    // One byte past the cap is enough to tell where the cut falls.
    return capped_peer_text(std::string_view(text, strnlen(text, max_bytes + 1)), max_bytes);
}

}  // namespace velora
