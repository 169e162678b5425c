// Counts every heap allocation of the benchmark executable: include this in exactly one of its
// files (it replaces the global operator new); the others include allocations.h. Paths that must
// not allocate report the count per iteration, so a regression shows as a number rather than as a
// slightly slower figure.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include "allocations.h"

// The replaced operator new below hands out malloc memory, so operator delete frees it: GCC cannot
// see that the two are paired and warns at every inlined new/delete pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

long velora::bench::allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
