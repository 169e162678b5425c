// Interface ids as plain values, and the Windows Runtime's rule for the id of a generic instance
// (IAsyncOperation<T>, IVectorView<T>, ...): a SHA-1 name-based id over the instance's type
// signature. Free of OS headers so it is unit-tested on every host; the Windows binding converts a
// Guid into the system's GUID. Leaves out signatures of structs and delegates, which we never need.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform::win32 {

// Same field layout as the Windows GUID.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};
    friend bool operator==(const Guid&, const Guid&) = default;
};

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", hex digits in either case, optionally in braces.
std::optional<Guid> parse_guid(std::string_view text);
// Lower case, without braces.
std::string format_guid(const Guid& guid);

// Signature pieces of the type system's grammar.
std::string guid_signature(const Guid& iid);  // "{iid}", a plain interface
std::string runtime_class_signature(std::string_view full_name, const Guid& default_interface);
std::string enum_signature(std::string_view full_name, std::string_view underlying = "i4");
std::string pinterface_signature(const Guid& generic_iid, const std::vector<std::string>& arguments);

// The id of the generic instance whose signature is given (a "pinterface(...)" text).
Guid parameterized_iid(std::string_view signature);

}  // namespace velora::platform::win32
