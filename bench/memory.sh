#!/usr/bin/env bash
# Where the resident memory of the program at rest goes: the program runs on the private desktop of
# bench/private_desktop.sh (three docks, nothing playing, the pointer away) for SECONDS seconds,
# then its mappings are read from /proc/<pid>/smaps and summed by kind: the heap, other anonymous
# memory (malloc arenas of other threads, thread stacks, pixel buffers), and each file mapped
# (the program, each shared library, fonts and caches), largest first. The default 30 s is past the
# 15 s of quiet after which the program gives back the pages start-up needed; --seconds 10 shows the
# resident set before that.
#
# Usage: bench/memory.sh [--seconds N] [--exe PATH] [--demo] [--top N]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=30
exe=build/ci/src/platform/x11/velora-media-control
args=()
top=25
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --demo) args+=(--demo); shift ;;
    --top) top=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--exe PATH] [--demo] [--top N]" >&2; exit 2 ;;
  esac
done
[ -x "$exe" ] || { echo "no program at $exe; build it with: cmake --preset ci && cmake --build --preset ci" >&2; exit 1; }
exe=$(readlink -f "$exe")

. bench/private_desktop.sh
private_desktop_start

xdotool mousemove 0 0 >/dev/null 2>&1 || true
"$exe" "${args[@]}" >"$work/program.log" 2>&1 &
program=$!
track_pid "$program"
sleep "$seconds"

echo "resident memory after ${seconds} s at rest (kB):"
grep -E '^(Rss|Pss|Anonymous|Shared_Clean|Private_Clean|Private_Dirty)' "/proc/$program/smaps_rollup"
echo "threads: $(ls /proc/$program/task | wc -l)"
awk -v top="$top" '
  /^[0-9a-f]+-[0-9a-f]+ / {
    name = $6
    if (name == "") name = "[anonymous]"
    next_is_rss = 1
    next
  }
  /^Rss:/ { rss[name] += $2; total += $2 }
  END {
    n = 0
    for (k in rss) { keys[++n] = k }
    # largest first
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (rss[keys[j]] > rss[keys[i]]) { t = keys[i]; keys[i] = keys[j]; keys[j] = t }
    printf "%8s  %s\n", "rss_kB", "mapping"
    for (i = 1; i <= n && i <= top; i++) printf "%8d  %s\n", rss[keys[i]], keys[i]
    printf "%8d  total\n", total
  }' "/proc/$program/smaps"
kill -TERM "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
