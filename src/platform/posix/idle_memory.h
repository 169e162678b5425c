// Giving back, while the program has nothing to do, what it holds only for work it is not doing.
#pragma once

#include <cstddef>

namespace velora::platform::posix {

struct IdleRelease {
    std::size_t ranges = 0;  // read-only segments whose pages were let go
    std::size_t bytes = 0;   // their length
};

// Frees the heap's unused tail, then lets go of the pages of every loaded object's read-only
// segments (code, constants): they are mapped from the object's file and unchanged, so the next
// use maps them again from the page cache, and until then only the pages at-rest work touches stay
// resident. Writable segments (data, relocated tables) keep their pages. Safe to call from any
// thread at any time; the loader's lock is held while the segments are walked, so no object
// loaded or unloaded meanwhile is touched.
IdleRelease release_idle_memory();

}  // namespace velora::platform::posix
