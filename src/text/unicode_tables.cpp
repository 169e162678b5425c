/*
 * Finds character properties and case mappings by binary search in constant tables. Property
 * queries go through in_ranges and case queries through map_case, which tries the multi-character
 * table before the runs. Both searches need their tables sorted by first code point, without
 * overlaps.
 */
#include "text/unicode_tables.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace velora::ucd {
namespace {

// Both ends are inclusive.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Code points first, first + stride, ..., last map to themselves plus delta.
struct CaseRun {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    // Must not be zero, because map_case divides by it.
    std::uint8_t stride;
};

struct MultiMapping {
    char32_t cp;
    std::uint8_t length;
    char32_t cps[3];
};

#include "text/unicode_tables.inc"

// Finds the first range starting after `cp`; only the one before it can contain `cp`. If there is
// none before, `cp` lies below the whole table.
template <std::size_t N>
bool in_ranges(const CodePointRange (&table)[N], char32_t cp) {
    auto it = std::upper_bound(std::begin(table), std::end(table), cp,
                               [](char32_t value, const CodePointRange& r) { return value < r.first; });
    return it != std::begin(table) && cp <= std::prev(it)->last;
}

template <std::size_t R, std::size_t M>
CaseMapping map_case(const CaseRun (&runs)[R], const MultiMapping (&multi)[M], char32_t cp) {
    auto m = std::lower_bound(std::begin(multi), std::end(multi), cp,
                              [](const MultiMapping& e, char32_t value) { return e.cp < value; });
    if (m != std::end(multi) && m->cp == cp) {
        return CaseMapping{m->length, {m->cps[0], m->cps[1], m->cps[2]}};
    }
    auto it = std::upper_bound(std::begin(runs), std::end(runs), cp,
                               [](char32_t value, const CaseRun& r) { return value < r.first; });
    if (it != std::begin(runs)) {
        const CaseRun& run = *std::prev(it);
        // A run with stride 2 from 0x100 covers 0x100 and 0x102; 0x101 leaves remainder 1 and maps
        // to itself.
        if (cp <= run.last && (cp - run.first) % run.stride == 0) {
            return CaseMapping{1, {static_cast<char32_t>(static_cast<std::int32_t>(cp) + run.delta), 0, 0}};
        }
    }
    return CaseMapping{1, {cp, 0, 0}};
}

}  // namespace

bool white_space(char32_t cp) {
    return in_ranges(kWhiteSpace, cp);
}
bool alphabetic(char32_t cp) {
    return in_ranges(kAlphabetic, cp);
}
bool numeric(char32_t cp) {
    return in_ranges(kNumeric, cp);
}
bool cased(char32_t cp) {
    return in_ranges(kCased, cp);
}
bool case_ignorable(char32_t cp) {
    return in_ranges(kCaseIgnorable, cp);
}

CaseMapping lower_mapping(char32_t cp) {
    return map_case(kLowerRuns, kLowerMulti, cp);
}
CaseMapping upper_mapping(char32_t cp) {
    return map_case(kUpperRuns, kUpperMulti, cp);
}

const char* version() {
    return kUnicodeVersion;
}

}  // namespace velora::ucd
