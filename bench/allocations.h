// The number of heap allocations the benchmark executable made so far. Defined by
// allocation_counter.h, which exactly one file of each executable that counts includes.
#pragma once

namespace velora::bench {

long allocations();

}  // namespace velora::bench
