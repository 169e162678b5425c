// Every benchmark prints the budget it is held to beside its figure: the counter budget_us (in
// microseconds, the unit the benchmarks report in) and a label saying where the budget comes from.
// Budgets not in the architecture's table are shares of one that is, named in the label.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace velora::bench {

inline void report_budget(benchmark::State& state, double budget_us, const std::string& source) {
    state.counters["budget_us"] = budget_us;
    state.SetLabel("budget " + source);
}

}  // namespace velora::bench
