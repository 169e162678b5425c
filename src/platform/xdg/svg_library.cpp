/*
 * Opens librsvg at run time and hands out its calls through one table, which is all or nothing:
 * callers get every pointer set, or nullptr.
 */
#include "platform/xdg/svg_library.h"

#include <dlfcn.h>

namespace velora::platform::xdg {
namespace {

// The library's soname: version 2 is its stable interface, the one the headers describe.
constexpr const char* kSoname = "librsvg-2.so.2";

template <typename F>
bool bind(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

const SvgLibrary* open_library() noexcept {
    // RTLD_NOW resolves the library's symbols here, so an unresolvable one fails this open instead
    // of a later call.
    void* library = dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    static SvgLibrary calls;
    if (!bind(library, "rsvg_handle_new_from_file", calls.new_from_file) ||
        !bind(library, "rsvg_handle_get_intrinsic_size_in_pixels", calls.intrinsic_size_in_pixels) ||
        !bind(library, "rsvg_handle_render_document", calls.render_document)) {
        dlclose(library);
        return nullptr;
    }
    return &calls;
}

}  // namespace

const SvgLibrary* svg_library() noexcept {
    // A function-local static is initialised once even when threads race here. A failure is kept
    // too: nullptr is not retried until the process restarts.
    static const SvgLibrary* const calls = open_library();
    return calls;
}

}  // namespace velora::platform::xdg
