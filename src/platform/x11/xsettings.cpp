/*
 * Reads the user's icon theme from the running settings manager. xsettings_icon_theme finds the
 * manager's window through its selection and fetches the property that holds the settings as one
 * binary block; xsettings_string then walks that block setting by setting until the wanted name
 * turns up. A missing manager, a failed read and a malformed block all end as no value.
 */
#include "platform/x11/xsettings.h"

#include <cstdint>

#include "platform/x11/x11_connection.h"

namespace velora::platform::x11 {

std::optional<std::string> xsettings_string(std::string_view blob, std::string_view wanted) {
    // Header: byte order, 3 unused bytes, serial, number of settings; then each setting: type,
    // unused byte, name length, name padded to 4, last-change serial, value.
    if (blob.size() < 12) {
        return std::nullopt;
    }
    // Zero means least significant byte first. The manager writes in its own byte order, so the
    // numbers below are assembled byte by byte.
    const bool big_endian = blob[0] != 0;
    auto byte = [&](std::size_t at) { return std::uint32_t{static_cast<unsigned char>(blob[at])}; };
    auto u16 = [&](std::size_t at) {
        return big_endian ? (byte(at) << 8 | byte(at + 1)) : (byte(at + 1) << 8 | byte(at));
    };
    auto u32 = [&](std::size_t at) {
        return big_endian ? (byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3))
                          : (byte(at + 3) << 24 | byte(at + 2) << 16 | byte(at + 1) << 8 | byte(at));
    };
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    auto padded = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    const std::uint32_t count = u32(8);
    std::size_t at = 12;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 4 > blob.size()) {
            return std::nullopt;
        }
        const std::uint32_t type = byte(at);
        const std::size_t name_len = u16(at + 2);
        // For Net/IconThemeName at offset 12 the 17 name bytes are padded to 20, so the value
        // starts at 12 + 4 + 20 + 4 = 40.
        const std::size_t value_at = at + 4 + padded(name_len) + 4;
        if (value_at > blob.size()) {
            return std::nullopt;
        }
        const bool match = blob.substr(at + 4, name_len) == wanted;
        switch (type) {
            case 0:  // integer
                at = value_at + 4;
                break;
            case 1: {  // string
                if (value_at + 4 > blob.size()) {
                    return std::nullopt;
                }
                const std::size_t len = u32(value_at);
                // Subtracting from the size, which the check above keeps from going below zero,
                // avoids the overflow that adding a huge length could cause.
                if (len > blob.size() - value_at - 4) {
                    return std::nullopt;
                }
                if (match) {
                    return std::string(blob.substr(value_at + 4, len));
                }
                at = value_at + 4 + padded(len);
                break;
            }
            case 2:  // colour: four 16-bit channels
                at = value_at + 8;
                break;
            default:
                // The size of an unknown type is unknown too, so the next setting cannot be
                // located.
                return std::nullopt;
        }
        if (match) {
            return std::nullopt;  // the name is there, but holds no string
        }
    }
    return std::nullopt;
}

std::optional<std::string> xsettings_icon_theme(XConnection& x) {
    ::Window owner = XGetSelectionOwner(x.display(), x.atom("_XSETTINGS_S" + std::to_string(x.screen())));
    if (owner == None) {
        return std::nullopt;
    }
    Atom settings = x.atom("_XSETTINGS_SETTINGS");
    XConnection::Property prop;
    // The manager may vanish between the two requests; the error is recorded, not fatal.
    bool read = x.get_property(owner, settings, settings, prop, 1L << 16) && prop.format == 8;
    // Collects the error of a failed read here, so that it is not taken for the failure of a later
    // request.
    x.sync_and_take_error();
    if (!read) {
        return std::nullopt;
    }
    return xsettings_string(prop.bytes, "Net/IconThemeName");
}

}  // namespace velora::platform::x11
