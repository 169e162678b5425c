#include "platform/posix/idle_memory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace velora::platform::posix {
namespace {

// A value in a writable segment, and a table of pointers the loader relocated at start (kept
// read-only after that, but in a segment the file does not hold as it is in memory): both must
// read as before once the read-only segments' pages have been let go.
int written_at_run_time = 0;
const char* const kRelocatedNames[] = {"first", "second", "third"};

long resident_pages() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident;
}

std::string joined_names() {
    // Read through a volatile pointer so that the compiler cannot fold the table away.
    const char* const* volatile table = kRelocatedNames;
    std::string out;
    for (int i = 0; i < 3; ++i) {
        out += table[i];
        out += ' ';
    }
    return out;
}

TEST(IdleMemory, ReadOnlyPagesGoAndEverythingReadsAsBeforeAfterwards) {
    written_at_run_time = 42;
    const std::string on_heap(4096, 'x');
    const std::string names_before = joined_names();
    const long resident_before = resident_pages();

    const IdleRelease released = release_idle_memory();
    const long resident_after = resident_pages();

    EXPECT_GT(released.ranges, 0U);
    EXPECT_GT(released.bytes, 0U);
    EXPECT_LT(resident_after, resident_before) << "nothing left the resident set";
    EXPECT_EQ(written_at_run_time, 42);
    EXPECT_EQ(on_heap, std::string(4096, 'x'));
    EXPECT_EQ(joined_names(), names_before);
    EXPECT_EQ(names_before, "first second third ");

    // Again, over pages that have just come back: as harmless as the first time.
    release_idle_memory();
    EXPECT_EQ(joined_names(), names_before);
    EXPECT_EQ(written_at_run_time, 42);
}

}  // namespace
}  // namespace velora::platform::posix
