#!/usr/bin/env python3
"""Generates src/text/unicode_tables.inc from the Unicode Character Database.

Reads UnicodeData.txt, SpecialCasing.txt, PropList.txt and DerivedCoreProperties.txt (Debian's
unicode-data package installs them in /usr/share/unicode) and writes sorted range tables that
src/text/unicode_tables.cpp searches with binary search. The output is committed so that the normal
build needs neither Python nor the database; rerun through the CMake target
`regenerate_unicode_tables` after updating the database.

Usage: gen_unicode_tables.py [--ucd DIR] [--out FILE]
"""

import argparse
import os
import sys

MAX_CP = 0x10FFFF


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def parse_range(text):
    if ".." in text:
        a, b = text.split("..")
        return int(a, 16), int(b, 16)
    v = int(text, 16)
    return v, v


def read_unicode_data(path):
    """Returns (general category per code point as dict, simple lower map, simple upper map)."""
    category = {}
    lower = {}
    upper = {}
    range_start = None
    for fields in data_lines(path):
        cp = int(fields[0], 16)
        name = fields[1]
        gc = fields[2]
        if name.endswith(", First>"):
            range_start = cp
            continue
        if name.endswith(", Last>"):
            for c in range(range_start, cp + 1):
                category[c] = gc
            range_start = None
            continue
        category[cp] = gc
        if fields[12]:
            upper[cp] = [int(fields[12], 16)]
        if fields[13]:
            lower[cp] = [int(fields[13], 16)]
    return category, lower, upper


def read_special_casing(path):
    """Unconditional full mappings only; conditional ones (Final_Sigma, language rules) are
    handled in code or left out."""
    lower = {}
    upper = {}
    for fields in data_lines(path):
        # code; lower; title; upper; (condition_list;)?
        conditions = fields[4] if len(fields) > 4 else ""
        if conditions:
            continue
        cp = int(fields[0], 16)
        lower[cp] = [int(x, 16) for x in fields[1].split()]
        upper[cp] = [int(x, 16) for x in fields[3].split()]
    return lower, upper


def read_property(path, wanted):
    cps = set()
    for fields in data_lines(path):
        if fields[1] == wanted:
            a, b = parse_range(fields[0])
            cps.update(range(a, b + 1))
    if not cps:
        sys.exit(f"property {wanted} not found in {path}")
    return cps


def to_ranges(cps):
    ranges = []
    for cp in sorted(cps):
        if ranges and ranges[-1][1] + 1 == cp:
            ranges[-1][1] = cp
        else:
            ranges.append([cp, cp])
    return ranges


def full_mapping(simple, special):
    """Merges simple one-to-one mappings with the unconditional special ones. Returns
    (one-to-one dict cp -> cp, multi dict cp -> list) without identity entries."""
    merged = dict(simple)
    merged.update(special)
    single = {}
    multi = {}
    for cp, target in merged.items():
        if target == [cp]:
            continue
        if len(target) == 1:
            single[cp] = target[0]
        else:
            multi[cp] = target
    return single, multi


def delta_runs(single):
    """Groups consecutive (in code point order) one-to-one mappings that share a delta and a
    constant stride, so Latin Extended's alternating pairs take one row each."""
    runs = []
    for cp in sorted(single):
        delta = single[cp] - cp
        if runs:
            first, last, stride, d = runs[-1]
            step = cp - last
            if d == delta and ((first == last and step in (1, 2)) or step == stride):
                runs[-1] = [first, cp, step, d]
                continue
        runs.append([cp, cp, 1, delta])
    return runs


def check_runs(runs, single):
    rebuilt = {}
    for first, last, stride, delta in runs:
        for cp in range(first, last + 1, stride):
            rebuilt[cp] = cp + delta
    if rebuilt != single:
        sys.exit("delta runs do not reproduce the mapping")


def emit_ranges(out, name, ranges):
    out.append(f"constexpr CodePointRange {name}[] = {{")
    row = []
    for a, b in ranges:
        row.append(f"{{0x{a:X}, 0x{b:X}}}")
        if len(row) == 4:
            out.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        out.append("    " + ", ".join(row) + ",")
    out.append("};")
    out.append("")


def emit_runs(out, name, runs):
    out.append(f"constexpr CaseRun {name}[] = {{")
    for first, last, stride, delta in runs:
        out.append(f"    {{0x{first:X}, 0x{last:X}, {delta}, {stride}}},")
    out.append("};")
    out.append("")


def emit_multi(out, name, multi):
    out.append(f"constexpr MultiMapping {name}[] = {{")
    for cp in sorted(multi):
        target = multi[cp]
        if len(target) > 3:
            sys.exit(f"mapping of {cp:04X} longer than three code points")
        padded = target + [0] * (3 - len(target))
        values = ", ".join(f"0x{c:X}" for c in padded)
        out.append(f"    {{0x{cp:X}, {len(target)}, {{{values}}}}},")
    out.append("};")
    out.append("")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "src", "text", "unicode_tables.inc"))
    args = parser.parse_args()

    ucd = args.ucd
    category, simple_lower, simple_upper = read_unicode_data(os.path.join(ucd, "UnicodeData.txt"))
    special_lower, special_upper = read_special_casing(os.path.join(ucd, "SpecialCasing.txt"))
    white = read_property(os.path.join(ucd, "PropList.txt"), "White_Space")
    derived = os.path.join(ucd, "DerivedCoreProperties.txt")
    alphabetic = read_property(derived, "Alphabetic")
    cased = read_property(derived, "Cased")
    case_ignorable = read_property(derived, "Case_Ignorable")
    numeric = {cp for cp, gc in category.items() if gc in ("Nd", "Nl", "No")}

    version = "unknown"
    with open(derived, encoding="utf-8") as f:
        first = f.readline().strip()
        if first.startswith("# DerivedCoreProperties-"):
            version = first[len("# DerivedCoreProperties-"):].removesuffix(".txt")

    lower_single, lower_multi = full_mapping(simple_lower, special_lower)
    upper_single, upper_multi = full_mapping(simple_upper, special_upper)
    lower_runs = delta_runs(lower_single)
    upper_runs = delta_runs(upper_single)
    check_runs(lower_runs, lower_single)
    check_runs(upper_runs, upper_single)

    out = [
        "// Generated by tools/gen_unicode_tables.py from the Unicode Character Database "
        f"{version}. Do not edit;",
        "// rerun the generator (CMake target regenerate_unicode_tables) instead.",
        "// clang-format off",
        "",
        f'constexpr const char* kUnicodeVersion = "{version}";',
        "",
    ]
    emit_ranges(out, "kWhiteSpace", to_ranges(white))
    emit_ranges(out, "kAlphabetic", to_ranges(alphabetic))
    emit_ranges(out, "kNumeric", to_ranges(numeric))
    emit_ranges(out, "kCased", to_ranges(cased))
    emit_ranges(out, "kCaseIgnorable", to_ranges(case_ignorable))
    emit_runs(out, "kLowerRuns", lower_runs)
    emit_runs(out, "kUpperRuns", upper_runs)
    emit_multi(out, "kLowerMulti", lower_multi)
    emit_multi(out, "kUpperMulti", upper_multi)
    out.append("// clang-format on")

    text = "\n".join(out) + "\n"
    with open(args.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    print(f"wrote {args.out} ({len(text)} bytes)")


if __name__ == "__main__":
    main()
