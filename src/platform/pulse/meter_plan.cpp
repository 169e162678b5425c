#include "platform/pulse/meter_plan.h"

#include <algorithm>

namespace velora::platform::pulse {

MeterPlan plan_meters(std::span<const MeterCandidate> candidates, std::uint64_t poll,
                      const MeterLimits& limits) {
    std::vector<const MeterCandidate*> metered;
    std::vector<const MeterCandidate*> waiting;
    for (const MeterCandidate& c : candidates) {
        (c.opened_poll ? metered : waiting).push_back(&c);
    }
    // Stable: equal ages keep the listing order, so every run hands meters on the same way.
    std::stable_sort(metered.begin(), metered.end(), [](const MeterCandidate* a, const MeterCandidate* b) {
        return *a->opened_poll < *b->opened_poll;
    });
    std::stable_sort(waiting.begin(), waiting.end(), [](const MeterCandidate* a, const MeterCandidate* b) {
        return a->waiting_since < b->waiting_since;
    });

    MeterPlan plan;
    std::size_t held = metered.size();
    std::size_t next_metered = 0;
    // Over the bound (it was lowered): the oldest go first, whatever their age.
    while (held > limits.max_meters) {
        plan.close.push_back(metered[next_metered++]->input);
        --held;
    }
    const std::size_t wanted = std::min(waiting.size(), limits.opens_per_poll);
    std::size_t free = limits.max_meters - held;
    // Oldest first; one not yet due (held too briefly, or still waiting for its first samples) is
    // passed over, since a younger one may have delivered already.
    for (std::size_t i = next_metered; i < metered.size() && free < wanted; ++i) {
        const MeterCandidate& c = *metered[i];
        const std::uint64_t held = poll >= *c.opened_poll ? poll - *c.opened_poll : 0;
        if (held >= limits.min_hold_polls && (c.delivered || held >= limits.max_silent_polls)) {
            plan.close.push_back(c.input);
            ++free;
        }
    }
    for (std::size_t i = 0; i < std::min(wanted, free); ++i) {
        plan.open.push_back(waiting[i]->input);
    }
    return plan;
}

}  // namespace velora::platform::pulse
