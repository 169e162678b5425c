#!/usr/bin/env bash
# The Windows program at rest under Wine, beside the Windows build of the idle-clocks reference
# (tools/idle_floor/idle_floor_win32.cpp): each runs alone in a private Wine prefix on the private
# desktop of bench/private_desktop.sh for SECONDS seconds, the program with nothing playing (Wine
# has no media or audio session service) and the pointer away. For each: the share of one core of
# its own Wine process and of the prefix's wineserver, which does the work of every wait and
# message on its behalf, after the first ten seconds (start-up left out), and its resident memory.
# Wine is not Windows: these figures say what our code costs there, not what Windows charges.
#
# Usage: bench/idle-wine.sh [--seconds N] [--build DIR]   (DIR: the mingw build, default build/mingw)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=40
build=build/mingw
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--build DIR]" >&2; exit 2 ;;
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
scripts/wine-run --prepare
# English chosen, as in the Linux measurement: the first start's language page stays away.
appdata=$VELORA_WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/VeloraMediaControl
mkdir -p "$appdata"
printf 'language=en\r\n' >"$appdata/config.ini"
scripts/wine-run --stop

server_pid() {
  pgrep -f 'wineserver' | while read -r p; do
    grep -qz "WINEPREFIX=$VELORA_WINEPREFIX" "/proc/$p/environ" 2>/dev/null && echo "$p"
  done | head -n1
}

# measure NAME EXE: prints "program_% server_% rss_kb"
measure() {
  local name=$1 file=$2 base
  base=$(basename "$file")
  scripts/wine-run "$file" >"$work/$name.log" 2>&1 &
  track_pid $!
  local pid=
  for _ in $(seq 100); do
    pid=$(pgrep -f "$base" | while read -r p; do [ "$(cat /proc/$p/comm 2>/dev/null)" = "$base" ] && echo "$p"; done | head -n1 || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  sleep "$settle"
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

read -r p_prog p_server p_rss < <(measure program "$exe")
read -r f_prog f_server f_rss < <(measure floor "$floor")
printf '%-8s %12s %12s %10s\n' what program_% wineserver_% rss_kb
printf '%-8s %12s %12s %10s\n' program "$p_prog" "$p_server" "$p_rss"
printf '%-8s %12s %12s %10s\n' floor "$f_prog" "$f_server" "$f_rss"
awk -v a="$p_prog" -v b="$p_server" -v c="$f_prog" -v d="$f_server" \
  'BEGIN {printf "above the idle clocks: %.3f points of one core (program and wineserver together)\n", (a + b) - (c + d)}'
