/*
 * Turns an art URL into a picture in two steps. locate_cover parses it and builds a name without
 * decoding, so names can be compared cheaply; load_cover then decodes the inline data or reads the
 * file afresh.
 */
#include "platform/covers/cover_source.h"

#include <cstdint>
#include <cstdio>

#include "platform/covers/cover_decode.h"
#include "platform/covers/cover_file.h"

namespace velora::platform::covers {
namespace {

// FNV-1a, 64 bits: enough to tell one inline picture from the next, which is all it names.
std::uint64_t digest(const std::vector<unsigned char>& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (const unsigned char b : bytes) {
        h = (h ^ b) * 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

std::optional<CoverLocation> locate_cover(std::string_view art_url) {
    auto uri = parse_cover_uri(art_url);
    if (!uri) {
        return std::nullopt;
    }
    CoverLocation location;
    if (uri->kind == CoverUri::Kind::File) {
        auto revision = file_revision(uri->path);
        if (!revision) {
            return std::nullopt;
        }
        // The 0x1F byte parts path from revision, as a path may itself hold colons.
        location.source = "file:" + uri->path + '\x1F' + *revision;
    } else {
        // Sixteen digits and the terminator: a digest of 0xAB becomes 00000000000000ab.
        char hex[17] = {};
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest(uri->data)));
        location.source = "data:" + std::to_string(uri->data.size()) + ':' + hex;
    }
    // Moved last, because the names above still read the path and data.
    location.uri = std::move(*uri);
    return location;
}

std::optional<Bitmap> load_cover(const CoverLocation& location, int edge_px) {
    if (location.uri.kind == CoverUri::Kind::Data) {
        return decode_cover(location.uri.data, edge_px);
    }
    auto bytes = read_cover_file(location.uri.path);
    if (!bytes) {
        return std::nullopt;
    }
    return decode_cover(*bytes, edge_px);
}

}  // namespace velora::platform::covers
