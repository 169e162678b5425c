// Where a player says its cover is, read as a place on this machine. Only two forms are taken: a
// file:// URI on this host and a data: URI that carries the picture itself. Anything else (http,
// https, any other scheme or host) is no cover: the program fetches nothing over the network.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform::covers {

// The largest picture file or inline picture that is read, in bytes. Covers are a few hundred
// kilobytes; a larger file is not a cover worth the memory.
inline constexpr std::size_t kMaxCoverBytes = 8U * 1024U * 1024U;

struct CoverUri {
    enum class Kind { File, Data };
    Kind kind = Kind::File;
    std::string path;                 // File: absolute path, percent-decoded
    std::vector<unsigned char> data;  // Data: the decoded payload
};

// None for every form but a local file (host empty or "localhost", absolute path without NUL)
// and a well-formed data URI (base64 or percent-encoded) whose payload fits kMaxCoverBytes.
std::optional<CoverUri> parse_cover_uri(std::string_view uri);

// Strict base64 (white space skipped, padding optional at the very end); none on any other byte
// or when the result would exceed `limit` bytes.
std::optional<std::vector<unsigned char>> decode_base64(std::string_view text, std::size_t limit);

}  // namespace velora::platform::covers
