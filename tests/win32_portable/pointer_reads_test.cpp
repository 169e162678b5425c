/*
 * Checks when a PointerRead asks to be read again. A test feeds it the outcome of a read, the
 * last-input tick seen then and the read's own tick, may add a message, then asks due() with the
 * current last-input tick and the follow flag. The table varies these conditions around a quiet
 * baseline, and a separate test covers the state before the first read and the order of calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/win32/portable/win32_pointer_reads.h"

namespace velora::platform::win32 {
namespace {

// A read at tick 1000 that saw the last input at tick 990, then a later frame.
struct ReadCase {
    const char* what;
    bool read_ok;
    std::optional<std::uint32_t> last_input_then;
    std::optional<std::uint32_t> last_input_now;
    bool follow;
    bool message;
    bool due;
};

class PointerReadCases : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PointerReadCases, ReadsAgainOnlyWhenTheValueCanHaveChanged) {
    const ReadCase& c = GetParam();
    PointerRead r;
    r.read(c.read_ok, c.last_input_then, 1000);
    if (c.message) {
        r.message();
    }
    EXPECT_EQ(r.due(c.last_input_now, c.follow), c.due) << c.what;
}

// An unchanged 0xFFFFFFF0 is larger than the read's tick 1000 but lies 1016 ticks before it across
// the wrap, so no read is due. Equal ticks, 1000 and 1000, do make one due: input may have
// followed the read within that tick.
INSTANTIATE_TEST_SUITE_P(
    Cases, PointerReadCases,
    ::testing::Values(
        ReadCase{"no input since", true, 990, 990, false, false, false},
        ReadCase{"input since", true, 990, 1010, false, false, true},
        ReadCase{"input in the very tick of the read", true, 1000, 1000, false, false, true},
        ReadCase{"the tick wrapped round, no input since", true, 0xFFFFFFF0U, 0xFFFFFFF0U, false, false,
                 false},
        ReadCase{"the last read failed", false, 990, 990, false, false, true},
        ReadCase{"the last-input tick could not be read then", true, std::nullopt, 990, false, false, true},
        ReadCase{"the last-input tick cannot be read now", true, 990, std::nullopt, false, false, true},
        ReadCase{"a mouse message reached a dock", true, 990, 990, false, true, true},
        ReadCase{"followed on every frame (near a dock, a button down)", true, 990, 990, true, false, true}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::to_string(info.index); });

TEST(PointerRead, NeverReadIsDueAndAReadClearsAMessage) {
    PointerRead r;
    EXPECT_TRUE(r.due(990, false));
    r.message();
    r.read(true, 990, 1000);
    EXPECT_FALSE(r.due(990, false));
    // A tick read wraps in 49.7 days; a read just before the wrap and input just after it.
    r.read(true, 0xFFFFFFF0U, 0xFFFFFFFAU);
    // The input comes 11 ticks after the read, although 5 is the smaller number.
    EXPECT_TRUE(r.due(0x00000005U, false));
}

}  // namespace
}  // namespace velora::platform::win32
