#include "ui/frame_delay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace velora {
namespace {

using platform::CompositionTiming;

constexpr std::int64_t kFrequency = 10'000'000;  // 100 ns per tick
constexpr std::int64_t kVblank = 50'000'000;
constexpr std::int64_t k60Hz = kFrequency / 60;    // 166 666 ticks
constexpr std::int64_t k144Hz = kFrequency / 144;  // 69 444 ticks

struct DelayCase {
    const char* name;
    std::int64_t now;
    std::int64_t frequency;
    std::optional<CompositionTiming> timing;
    bool busy;
    std::int64_t expected_ns;
};

class FrameDelayTest : public ::testing::TestWithParam<DelayCase> {};

TEST_P(FrameDelayTest, ChoosesTheNextTick) {
    const DelayCase& c = GetParam();
    EXPECT_EQ(next_frame_delay(c.now, c.frequency, c.timing, c.busy).count(), c.expected_ns);
}

// Standing on a vertical blank, the next target is one period minus the lead away, so the delay
// shows the lead directly.
INSTANTIATE_TEST_SUITE_P(
    Rules, FrameDelayTest,
    ::testing::Values(
        DelayCase{"idle", kVblank, kFrequency, CompositionTiming{k60Hz, kVblank}, false, 20'000'000},
        DelayCase{"idle_without_timing", kVblank, kFrequency, std::nullopt, false, 20'000'000},
        DelayCase{"no_timing", kVblank, kFrequency, std::nullopt, true, 16'000'000},
        // 60 Hz: lead = period / 8 = 20 833 ticks, about 2.08 ms, under the 2.5 ms cap.
        DelayCase{"lead_60hz", kVblank, kFrequency, CompositionTiming{k60Hz, kVblank}, true,
                  (k60Hz - 20'833) * 100},
        // 144 Hz: lead = 8 680 ticks, about 0.87 ms.
        DelayCase{"lead_144hz", kVblank, kFrequency, CompositionTiming{k144Hz, kVblank}, true,
                  (k144Hz - 8'680) * 100},
        // 10 Hz: period / 8 would be 12.5 ms; the lead stops at 2.5 ms.
        DelayCase{"lead_capped", kVblank, kFrequency, CompositionTiming{kFrequency / 10, kVblank}, true,
                  100'000'000 - 2'500'000},
        DelayCase{"period_half_ms_rejected", kVblank, kFrequency, CompositionTiming{5'000, kVblank}, true,
                  16'000'000},
        DelayCase{"period_150ms_rejected", kVblank, kFrequency, CompositionTiming{1'500'000, kVblank}, true,
                  16'000'000},
        DelayCase{"period_zero_rejected", kVblank, kFrequency, CompositionTiming{0, kVblank}, true,
                  16'000'000},
        DelayCase{"vblank_zero_rejected", kVblank, kFrequency, CompositionTiming{k60Hz, 0}, true, 16'000'000},
        // Exactly on the target: the next target is one whole period ahead, never a zero delay.
        DelayCase{"now_on_target", kVblank - 20'833, kFrequency, CompositionTiming{k60Hz, kVblank}, true,
                  k60Hz * 100},
        // Several periods late: the target still lands within one period after now.
        DelayCase{"many_periods_late", kVblank + 5 * k60Hz + 10, kFrequency,
                  CompositionTiming{k60Hz, kVblank}, true, (k60Hz - 20'833 - 10) * 100},
        // Target ahead of now: wait just until it.
        DelayCase{"target_ahead", kVblank - 20'833 - 40'000, kFrequency, CompositionTiming{k60Hz, kVblank},
                  true, 4'000'000},
        DelayCase{"clamped_to_300us", kVblank - 20'833 - 1, kFrequency, CompositionTiming{k60Hz, kVblank},
                  true, 300'000},
        DelayCase{"clamped_to_100ms", kVblank, kFrequency, CompositionTiming{k60Hz, kVblank + kFrequency},
                  true, 100'000'000},
        // A vertical blank reported far in the future: ticks x 1e9 leaves 64 bits.
        DelayCase{"wide_product", 1'000, kFrequency, CompositionTiming{k60Hz, 1'000'000'000'000'000}, true,
                  100'000'000},
        // Counter near its top: moving the target forward leaves 64 bits.
        DelayCase{"wide_target", std::numeric_limits<std::int64_t>::max() - 10, kFrequency,
                  CompositionTiming{k60Hz, std::numeric_limits<std::int64_t>::max() - 20}, true,
                  (k60Hz - 20'833 - 10) * 100}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velora
