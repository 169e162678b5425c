/*
 * Turns a cover address into a local path or picture bytes, and answers none for whatever it
 * refuses. parse_cover_uri picks the branch by scheme and hands on the text after it: parse_file
 * checks the host and decodes the path, while parse_data splits header from payload and decodes
 * the latter as base64 or percent text. Both decoders take a byte limit and give up before their
 * output would pass it. Nothing here opens the file, so a returned path may name none.
 */
#include "platform/covers/cover_uri.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "text/case.h"

namespace velora::platform::covers {
namespace {

// %XX sequences decoded; none on a broken sequence or when the result passes `limit`.
std::optional<std::string> percent_decode(std::string_view text, std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit));
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // Both digits must lie inside the text: in "%4" i + 2 equals the size, so the sequence
            // is cut short.
            if (i + 2 >= text.size()) {
                return std::nullopt;
            }
            const int hi = ascii_hex_value(text[i + 1]);
            const int lo = ascii_hex_value(text[i + 2]);
            if (hi < 0 || lo < 0) {
                return std::nullopt;
            }
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // The limit counts decoded bytes, so "%41%42" needs room for two, not six.
        if (out.size() >= limit) {
            return std::nullopt;
        }
        out.push_back(c);
    }
    return out;
}

// Only the text is folded to lower case, so a prefix holding capitals would never match.
bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

// A path can be no longer than this on Linux; longer is no file.
constexpr std::size_t kMaxPath = 4096;

std::optional<CoverUri> parse_file(std::string_view rest) {
    // rest follows "file://": an authority, then the absolute path.
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view host = rest.substr(0, slash);
    // Any other host ("localhost.example.com" included) is another machine.
    if (!host.empty() && !(host.size() == 9 && starts_with_ignoring_case(host, "localhost"))) {
        return std::nullopt;
    }
    std::string_view path = rest.substr(slash);
    // The cut comes before decoding, so an escaped mark stays part of the name: "/a%23b.png#x"
    // becomes "/a#b.png".
    if (const std::size_t cut = path.find_first_of("?#"); cut != std::string_view::npos) {
        path = path.substr(0, cut);
    }
    auto decoded = percent_decode(path, kMaxPath);
    // A decoded NUL would end the path early for system calls that take C strings, and so name a
    // different file.
    if (!decoded || decoded->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    CoverUri uri;
    uri.kind = CoverUri::Kind::File;
    uri.path = std::move(*decoded);
    return uri;
}

std::optional<CoverUri> parse_data(std::string_view rest) {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view header = rest.substr(0, comma);
    const std::string_view payload = rest.substr(comma + 1);
    // Only the end of the header counts, so "image/png;base64" qualifies. The size test comes
    // first because the subtraction would wrap around on a shorter header.
    const bool base64 =
        header.size() >= 7 && starts_with_ignoring_case(header.substr(header.size() - 7), ";base64");
    CoverUri uri;
    uri.kind = CoverUri::Kind::Data;
    if (base64) {
        auto bytes = decode_base64(payload, kMaxCoverBytes);
        if (!bytes) {
            return std::nullopt;
        }
        uri.data = std::move(*bytes);
    } else {
        auto text = percent_decode(payload, kMaxCoverBytes);
        if (!text) {
            return std::nullopt;
        }
        uri.data.assign(text->begin(), text->end());
    }
    // A URI such as "data:,image" carries bytes but "data:," carries none, and an empty payload is
    // no picture.
    if (uri.data.empty()) {
        return std::nullopt;
    }
    return uri;
}

}  // namespace

std::optional<std::vector<unsigned char>> decode_base64(std::string_view text, std::size_t limit) {
    static constexpr std::array<signed char, 256> kValues = [] {
        std::array<signed char, 256> v{};
        v.fill(-1);
        const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (std::size_t i = 0; i < alphabet.size(); ++i) {
            v[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
        }
        return v;
    }();
    std::vector<unsigned char> out;
    out.reserve(std::min(text.size() / 4 * 3 + 3, limit));
    std::uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (const char ch : text) {
        if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') {
            continue;
        }
        if (ch == '=') {
            padded = true;
            continue;
        }
        // The cast keeps the index within 0 to 255 where char is signed.
        const signed char value = kValues[static_cast<unsigned char>(ch)];
        if (value < 0 || padded) {
            return std::nullopt;  // a foreign byte, or data after the padding
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++count == 4) {
            // Room for the whole group is checked before its first byte is stored.
            if (out.size() + 3 > limit) {
                return std::nullopt;
            }
            out.push_back(static_cast<unsigned char>(bits >> 16));
            out.push_back(static_cast<unsigned char>(bits >> 8));
            out.push_back(static_cast<unsigned char>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 1) {
        return std::nullopt;  // six bits cannot make a byte
    }
    if (count > 0) {
        const int bytes = count - 1;
        if (out.size() + static_cast<std::size_t>(bytes) > limit) {
            return std::nullopt;
        }
        // Moves a short group to where a full one would sit. "TWE=" leaves 18 bits from 19, 22 and
        // 4; shifted by 6 they give the bytes 77 and 97, "Ma".
        bits <<= 6 * (4 - count);
        out.push_back(static_cast<unsigned char>(bits >> 16));
        if (bytes == 2) {
            out.push_back(static_cast<unsigned char>(bits >> 8));
        }
    }
    return out;
}

std::optional<CoverUri> parse_cover_uri(std::string_view uri) {
    if (starts_with_ignoring_case(uri, "file://")) {
        return parse_file(uri.substr(7));
    }
    if (starts_with_ignoring_case(uri, "data:")) {
        return parse_data(uri.substr(5));
    }
    return std::nullopt;
}

}  // namespace velora::platform::covers
