// Parameterized interface ids: SHA-1 over a fixed namespace id and the UTF-8 signature, shaped like
// an RFC 4122 version 5 id.
#include "platform/win32/portable/win32_winrt_iid.h"

#include "platform/win32/portable/win32_sha1.h"
#include "text/case.h"

namespace velora::platform::win32 {
namespace {

constexpr Guid kPinterfaceNamespace{
    0x11f47ad5, 0x7b73, 0x42c0, {0xab, 0xae, 0x87, 0x8b, 0x1e, 0x16, 0xad, 0xee}};

// Big-endian (network) byte order, the order the name-based algorithm hashes and produces.
std::array<std::uint8_t, 16> to_bytes(const Guid& g) {
    return {static_cast<std::uint8_t>(g.data1 >> 24),
            static_cast<std::uint8_t>(g.data1 >> 16),
            static_cast<std::uint8_t>(g.data1 >> 8),
            static_cast<std::uint8_t>(g.data1),
            static_cast<std::uint8_t>(g.data2 >> 8),
            static_cast<std::uint8_t>(g.data2),
            static_cast<std::uint8_t>(g.data3 >> 8),
            static_cast<std::uint8_t>(g.data3),
            g.data4[0],
            g.data4[1],
            g.data4[2],
            g.data4[3],
            g.data4[4],
            g.data4[5],
            g.data4[6],
            g.data4[7]};
}

}  // namespace

std::optional<Guid> parse_guid(std::string_view text) {
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') {
        text = text.substr(1, 36);
    }
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 16> bytes{};
    std::size_t out = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const int hi = ascii_hex_value(text[i]);
        // Groups have even lengths, so a digit pair never straddles a hyphen.
        const int lo = ascii_hex_value(text[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes[out++] = static_cast<std::uint8_t>(hi << 4 | lo);
        i += 2;
    }
    Guid g;
    g.data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
              bytes[3];
    g.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
    g.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
    for (std::size_t i = 0; i < 8; ++i) {
        g.data4[i] = bytes[8 + i];
    }
    return g;
}

std::string format_guid(const Guid& guid) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const auto bytes = to_bytes(guid);
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            out.push_back('-');
        }
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0x0F]);
    }
    return out;
}

// Built by appending: GCC 12 reports a false -Wrestrict on "literal" + std::string at -O2.
std::string guid_signature(const Guid& iid) {
    std::string out = "{";
    out += format_guid(iid);
    out += '}';
    return out;
}

std::string runtime_class_signature(std::string_view full_name, const Guid& default_interface) {
    std::string out = "rc(";
    out += full_name;
    out += ';';
    out += guid_signature(default_interface);
    out += ')';
    return out;
}

std::string enum_signature(std::string_view full_name, std::string_view underlying) {
    std::string out = "enum(";
    out += full_name;
    out += ';';
    out += underlying;
    out += ')';
    return out;
}

std::string pinterface_signature(const Guid& generic_iid, const std::vector<std::string>& arguments) {
    std::string out = "pinterface(";
    out += guid_signature(generic_iid);
    for (const auto& argument : arguments) {
        out += ';';
        out += argument;
    }
    out += ')';
    return out;
}

Guid parameterized_iid(std::string_view signature) {
    const auto ns = to_bytes(kPinterfaceNamespace);
    Sha1 hash;
    hash.update(std::string_view(reinterpret_cast<const char*>(ns.data()), ns.size()));
    hash.update(signature);
    const Sha1Digest digest = hash.finish();

    Guid g;
    g.data1 = std::uint32_t{digest[0]} << 24 | std::uint32_t{digest[1]} << 16 |
              std::uint32_t{digest[2]} << 8 | digest[3];
    g.data2 = static_cast<std::uint16_t>(digest[4] << 8 | digest[5]);
    g.data3 = static_cast<std::uint16_t>(((digest[6] & 0x0F) | 0x50) << 8 | digest[7]);
    g.data4[0] = static_cast<std::uint8_t>((digest[8] & 0x3F) | 0x80);
    for (std::size_t i = 1; i < 8; ++i) {
        g.data4[i] = digest[8 + i];
    }
    return g;
}

}  // namespace velora::platform::win32
