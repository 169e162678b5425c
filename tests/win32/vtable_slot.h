// The vtable slot a virtual member function is called through, for table tests of our own
// interface declarations against the published slot orders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace velora::platform::win32 {

// GCC and Clang use the Itanium C++ ABI on this target: a pointer to a virtual member holds one
// plus the slot's byte offset.
template <typename Member>
std::ptrdiff_t slot_of(Member member) {
    struct Representation {
        std::uintptr_t ptr;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(Member) == sizeof(Representation));
    Representation rep;
    std::memcpy(&rep, &member, sizeof(rep));
    return static_cast<std::ptrdiff_t>((rep.ptr - 1) / sizeof(void*));
}

}  // namespace velora::platform::win32
