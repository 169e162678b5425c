#!/usr/bin/env bash
# The Windows program at rest under Wine, beside the Windows build of the idle-clocks reference
# (tools/idle_floor/idle_floor_win32.cpp): each runs alone in a private Wine prefix on the private
# desktop of bench/private_desktop.sh for SECONDS seconds, the program with nothing playing (Wine
# has no media or audio session service) and the pointer away. For each: the share of one core of
# its own Wine process and of the prefix's wineserver, which does the work of every wait and
# message on its behalf, after the first ten seconds (start-up left out), and its resident memory.
# Wine is not Windows: these figures say what our code costs there, not what Windows charges.
#
# Usage: bench/idle-wine.sh [--seconds N] [--runs N] [--build DIR]
#   DIR: the mingw build, default build/mingw. With several runs the two programs alternate and
#   the medians are printed after the runs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=40
runs=1
build=build/mingw
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--runs N] [--build DIR]" >&2; exit 2 ;;
  esac
done
exe=$build/src/platform/win32/VeloraMediaControl.exe
floor=$build/tools/idle_floor/idle_floor.exe
for f in "$exe" "$floor"; do
  [ -f "$f" ] || { echo "no $f; build it with: cmake --preset mingw && cmake --build --preset mingw" >&2; exit 1; }
done
settle=10
[ "$seconds" -ge 20 ] || settle=$((seconds / 2))

. bench/private_desktop.sh
private_desktop_start
xdotool mousemove 0 0 >/dev/null 2>&1 || true
export VELORA_WINEPREFIX=$PWD/build/wine-bench VELORA_WINE_DISPLAY=$DISPLAY VELORA_WINE_TIMEOUT=$((seconds + 60))
# A server an earlier run left behind (it lingers after its last program) would refuse --prepare.
scripts/wine-run --stop
scripts/wine-run --prepare
# English chosen, as in the Linux measurement: the first start's language page stays away.
appdata=$VELORA_WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/VeloraMediaControl
mkdir -p "$appdata"
printf 'language=en\r\n' >"$appdata/config.ini"
scripts/wine-run --stop

# The prefix's live server: the newest, since the one an earlier --stop ended may still be exiting.
server_pid() {
  ps -e -o pid=,comm= --sort=-start_time | awk '$2 ~ /^wineserver/ {print $1}' | while read -r p; do
    grep -qz "WINEPREFIX=$VELORA_WINEPREFIX" "/proc/$p/environ" 2>/dev/null && echo "$p"
  done | awk 'NR == 1'  # reads every line: head would end the loop early, a failure under pipefail
}

# measure NAME EXE: prints "program_% server_% rss_kb"
measure() {
  local name=$1 file=$2 base
  base=$(basename "$file")
  scripts/wine-run "$file" >"$work/$name.log" 2>&1 &
  track_pid $!
  local pid=
  # Up to 60 s for Wine to start it: on a loaded machine a start in a fresh server takes a while.
  for _ in $(seq 600); do
    # A Wine process names itself after its program, cut to the kernel's 15 characters.
    # Only ours: other Wine prefixes on the machine may run a program of the same name.
    pid=$(pgrep -f "$base" | while read -r p; do
      [ "$(cat /proc/$p/comm 2>/dev/null)" = "${base:0:15}" ] &&
        grep -qz "WINEPREFIX=$VELORA_WINEPREFIX" "/proc/$p/environ" 2>/dev/null && echo "$p"
    done | head -n1 || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  [ -n "$pid" ] || { echo "idle-wine: $name did not start" >&2; return 1; }
  sleep "$settle"
  if [ ! -d "/proc/$pid" ]; then
    echo "idle-wine: $name ended before it was measured; its output:" >&2
    tail -n 20 "$work/$name.log" >&2
    return 1
  fi
  local server from_p from_s to_p to_s rss
  server=$(server_pid)
  from_p=$(thread_cpu_ns "$pid"); from_s=$(thread_cpu_ns "$server")
  sleep $((seconds - settle))
  to_p=$(thread_cpu_ns "$pid"); to_s=$(thread_cpu_ns "$server")
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  scripts/wine-run --stop
  awk -v a="$from_p" -v b="$to_p" -v c="$from_s" -v d="$to_s" -v span=$((seconds - settle)) -v rss="$rss" \
    'BEGIN {printf "%.3f %.3f %d\n", (b - a) / 1e7 / span, (d - c) / 1e7 / span, rss}'
}

median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf '%-8s %4s %12s %12s %10s\n' what run program_% wineserver_% rss_kb
for run in $(seq "$runs"); do
  read -r p_prog p_server p_rss < <(measure program "$exe")
  read -r f_prog f_server f_rss < <(measure floor "$floor")
  printf '%-8s %4s %12s %12s %10s\n' program "$run" "$p_prog" "$p_server" "$p_rss"
  printf '%-8s %4s %12s %12s %10s\n' floor "$run" "$f_prog" "$f_server" "$f_rss"
  echo "$p_prog $p_server $p_rss $f_prog $f_server $f_rss" >>"$work/runs"
done
col() { awk -v c="$1" '{print $c}' "$work/runs" | median; }
p_prog=$(col 1); p_server=$(col 2); p_rss=$(col 3); f_prog=$(col 4); f_server=$(col 5); f_rss=$(col 6)
above=$(awk '{printf "%.3f\n", ($1 + $2) - ($4 + $5)}' "$work/runs" | median)
echo "medians of $runs run(s):"
printf '%-8s %12s %12s %10s\n' what program_% wineserver_% rss_kb
printf '%-8s %12s %12s %10s\n' program "$p_prog" "$p_server" "$p_rss"
printf '%-8s %12s %12s %10s\n' floor "$f_prog" "$f_server" "$f_rss"
echo "above the idle clocks: $above points of one core (program and wineserver together, median of the runs)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
