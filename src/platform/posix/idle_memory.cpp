#include "platform/posix/idle_memory.h"

#include <elf.h>
#include <link.h>
#include <malloc.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace velora::platform::posix {

namespace {

// An object whose code the loader had to patch (text relocations) has changed pages in its
// read-only segments: letting them go would bring back the unpatched file contents.
bool has_text_relocations(const dl_phdr_info& info) {
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC) {
            continue;
        }
        const auto* entry = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL ||
                (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL) != 0)) {
                return true;
            }
        }
    }
    return false;
}

struct Walk {
    std::uintptr_t page = 4096;
    std::uintptr_t vdso = 0;  // the kernel's own object: its pages are not the file kind
    IdleRelease done;
};

int release_object(dl_phdr_info* info, std::size_t, void* data) {
    Walk& walk = *static_cast<Walk*>(data);
    const auto headers = reinterpret_cast<std::uintptr_t>(info->dlpi_phdr);
    if (walk.vdso != 0 && headers >= walk.vdso && headers - walk.vdso < 16 * walk.page) {
        return 0;
    }
    if (has_text_relocations(*info)) {
        return 0;
    }
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0 || header.p_memsz == 0) {
            continue;
        }
        // Whole pages inside the segment only: a page it shares with a writable neighbour stays.
        const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
        const std::uintptr_t end = start + header.p_filesz;
        const std::uintptr_t first = (start + walk.page - 1) & ~(walk.page - 1);
        const std::uintptr_t last = end & ~(walk.page - 1);
        if (last <= first) {
            continue;
        }
        if (madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED) == 0) {
            ++walk.done.ranges;
            walk.done.bytes += last - first;
        }
    }
    return 0;
}

}  // namespace

IdleRelease release_idle_memory() {
    malloc_trim(0);
    Walk walk;
    if (const long page = sysconf(_SC_PAGESIZE); page > 0) {
        walk.page = static_cast<std::uintptr_t>(page);
    }
    walk.vdso = static_cast<std::uintptr_t>(getauxval(AT_SYSINFO_EHDR));
    dl_iterate_phdr(release_object, &walk);
    return walk.done;
}

}  // namespace velora::platform::posix
