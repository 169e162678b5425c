#!/usr/bin/env bash
# Start-up to the first dock on screen: the program is started RUNS times in live mode (on the
# private desktop of bench/private_desktop.sh, with its session bus and sound server) and RUNS
# times with --demo, after one unmeasured start of each that warms the caches; each time
# bench/startup/first_dock_probe measures from just before exec to the first dock window mapped
# and to its first pixels. Prints every run and the medians, then where the time of one more live
# start goes (system calls with their times, grouped into phases).
#
# Usage: bench/startup.sh [--runs N] [--exe PATH] [--probe PATH]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=7
exe=build/ci/src/platform/x11/velora-media-control
probe=build/ci/bench/first_dock_probe
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--exe PATH] [--probe PATH]" >&2; exit 2 ;;
  esac
done
for f in "$exe" "$probe"; do
  [ -x "$f" ] || { echo "no program at $f; build it with: cmake --preset ci && cmake --build --preset ci" >&2; exit 1; }
done
exe=$(readlink -f "$exe")
probe=$(readlink -f "$probe")
command -v strace >/dev/null || apt-get install -y --no-install-recommends strace >/dev/null

. bench/private_desktop.sh
private_desktop_start
xdotool mousemove 0 0 >/dev/null 2>&1 || true

median() {
  sort -n | awk '{v[NR] = $1} END {if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

for mode in live demo; do
  args=()
  [ "$mode" = demo ] && args=(--demo)
  "$probe" "$exe" "${args[@]}" >/dev/null || true  # warms the caches
  : >"$work/$mode.txt"
  for run in $(seq "$runs"); do
    line=$("$probe" "$exe" "${args[@]}" || true)
    echo "$mode run $run: $line"
    echo "$line" >>"$work/$mode.txt"
    sleep 0.3
  done
  map=$(grep -o 'map_ms=[0-9.]*' "$work/$mode.txt" | cut -d= -f2 | median)
  drawn=$(grep -o 'drawn_ms=[0-9.]*' "$work/$mode.txt" | cut -d= -f2 | median)
  echo "$mode: median over $runs warm starts: first dock mapped after $map ms, drawn after $drawn ms (budget 150 ms)"
done

# Where the time goes: one more live start with its system calls timed (strace slows every call,
# so these times are longer than the medians above; their order and proportions are what they show).
strace -f -ttt -qq -e trace=execve,openat,connect,mmap,munmap,shmat,writev,sendmsg,recvmsg,poll,clone3,clone \
  -o "$work/trace.txt" "$probe" "$exe" >/dev/null || true
python3 - "$work/trace.txt" <<'PY'
import re, sys
lines = open(sys.argv[1]).read().splitlines()
def t(line):
    return float(line.split()[1])
execs = [l for l in lines if "execve(" in l and "velora-media-control" in l]
if not execs:
    print("no trace of the program"); sys.exit(0)
start = t(execs[0]); pid = execs[0].split()[0]
def first(pattern):
    for l in lines:
        if re.search(pattern, l) and t(l) >= start:
            return (t(l) - start) * 1000
    return None
marks = [
    ("libraries loaded (first file opened after the loader)", r'openat\(.*(config\.ini|VeloraMediaControl)'),
    ("connected to the X server", r'connect\(.*X11-unix'),
    ("fontconfig read (last font cache opened)", None),
    ("session bus connected", r'connect\(.*bus'),
    ("sound server connected", r'connect\(.*pulse'),
    ("monitor thread started", r'clone3?\('),
    ("first image put to a dock (MIT-SHM attach)", r'shmat\('),
]
caches = [l for l in lines if "fontconfig" in l and ".cache" in l and "openat(" in l]
seen = []
for name, pattern in marks:
    if pattern is None:
        v = (t(caches[-1]) - start) * 1000 if caches else None
    else:
        v = first(pattern)
    seen.append((v if v is not None else float("inf"), name))
print("one live start under strace, from exec:")
for v, name in sorted(seen):
    print("  %-55s %s" % (name, "%.1f ms" % v if v != float("inf") else "not seen"))
PY
