#!/usr/bin/env bash
# Whole-program cost on Linux, side by side with pavucontrol, the standard per-application mixer
# with peak meters. Everything runs inside one private X server (Xvfb, three 1920x1080 monitors side
# by side, so our program runs its three docks), one private session bus and one private PulseAudio
# server, so nothing of the desktop the script is started from is measured or disturbed.
#
# Per run, each program for SECONDS seconds, one after the other:
#   ours      our program, one mpv stream playing (an MPRIS player and a sink input with a meter)
#   pavu      pavucontrol on its Playback tab, the same stream playing
#   idle      our program with nothing playing and the pointer in the far corner of the screen
#   floor     tools/idle_floor: only the program's two idle clocks (the 20 ms frame timer and the
#             monitor's 120 ms command wait), the least any program keeping them costs here
# and for each: CPU seconds (user + system, all threads), peak and final resident memory, voluntary
# context switches per second, and the share of one core after the first ten seconds (start-up left
# out). CPU time, peak memory and context switches come from
# /usr/bin/time -v (the kernel's rusage of the whole process); final memory is VmRSS from
# /proc/<pid>/status just before the program is asked to end.
#
# Usage: bench/idle.sh [--seconds N] [--runs N] [--exe PATH] [--wm openbox] [--out FILE]
#   --exe   the program (default build/ci/src/platform/x11/velora-media-control: a release build
#           from `cmake --preset ci && cmake --build --preset ci`)
#   --wm    run the programs under this window manager (openbox), as on a desktop; by default
#           there is none
#   --out   also append one tab-separated line per run to FILE: run, then cpu_s, peak_kb, final_kb
#           and vcsw_per_s of ours, pavu and idle, then the steady core shares of the three and of
#           the floor
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
runs=1
exe=build/ci/src/platform/x11/velora-media-control
out=
wm=
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --wm) wm=$2; shift 2 ;;
    *) echo "usage: $0 [--seconds N] [--runs N] [--exe PATH] [--wm openbox] [--out FILE]" >&2; exit 2 ;;
  esac
done
# Start-up is left out of the steady figure: ten seconds, or half of a shorter run.
settle=10
[ "$seconds" -ge 20 ] || settle=$((seconds / 2))
# The reference is built beside the program: tools/idle_floor/idle_floor under the same build folder.
floor_exe=${exe%/src/*}/tools/idle_floor/idle_floor
if [ ! -x "$exe" ] || [ ! -x "$floor_exe" ]; then
  echo "no program at $exe or $floor_exe; build them with: cmake --preset ci && cmake --build --preset ci -j8" >&2
  exit 1
fi
exe=$(readlink -f "$exe")
floor_exe=$(readlink -f "$floor_exe")

# The tools of the measurement itself, installed here rather than by the build's package list.
need=()
for tool in Xvfb:xvfb pulseaudio:pulseaudio pactl:pulseaudio-utils mpv:mpv dbus-daemon:dbus \
            pavucontrol:pavucontrol xdotool:xdotool xrandr:x11-xserver-utils xprop:x11-utils python3:python3; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
done
[ -f /etc/mpv/scripts/mpris.so ] || need+=(mpv-mpris)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

. bench/private_desktop.sh
private_desktop_start "$wm"

mpv_pid=
start_player() {
  mpv --no-video --no-terminal --loop=inf "$work/tone.wav" >"$work/mpv.log" 2>&1 &
  mpv_pid=$!
  track_pid "$mpv_pid"
  for _ in $(seq 100); do
    [ -n "$(pactl list short sink-inputs)" ] && break
    sleep 0.1
  done
}
stop_player() {
  kill "$mpv_pid" 2>/dev/null || true
  wait "$mpv_pid" 2>/dev/null || true
}

pointer_away() {
  xdotool mousemove 0 0 >/dev/null 2>&1 || true
}

# measure NAME COMMAND...: prints "cpu_s peak_kb final_kb vcsw_per_s steady_cpu_percent". The
# steady figure leaves out start-up: CPU time from the end of the first `settle` seconds to the end.
measure() {
  local name=$1
  shift
  pointer_away
  /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.log" 2>&1 &
  local timer=$!
  local child=
  for _ in $(seq 50); do
    child=$(pgrep -P "$timer" | head -n1 || true)
    [ -n "$child" ] && break
    sleep 0.1
  done
  sleep "$settle"
  local steady_from
  steady_from=$(thread_cpu_ns "$child")
  sleep $((seconds - settle))
  local final_kb steady_to
  steady_to=$(thread_cpu_ns "$child")
  final_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$child/status" 2>/dev/null || echo 0)
  kill -TERM "$child" 2>/dev/null || true
  wait "$timer" 2>/dev/null || true
  awk -v secs="$seconds" -v final="$final_kb" -v from="$steady_from" -v to="$steady_to" \
    -v span=$((seconds - settle)) -F': ' '
    /User time/ {u = $2} /System time/ {s = $2}
    /Maximum resident set size/ {peak = $2} /Voluntary context switches/ {v = $2}
    END {printf "%.3f %d %d %.1f %.3f\n", u + s, peak, final, v / secs, (to - from) / 1e7 / span}' \
    "$work/$name.time"
}

ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "n/a" }'
}

# One unmeasured start of each first, in this fresh home: a first GTK start probes OpenGL through
# the software renderer (tens of megabytes of LLVM) and caches the answer, which a user's
# pavucontrol has long done.
for warm in "$exe" pavucontrol; do
  "$warm" >/dev/null 2>&1 &
  warm_pid=$!
  sleep 5
  kill -TERM "$warm_pid" 2>/dev/null || true
  wait "$warm_pid" 2>/dev/null || true
done

printf '%-6s %-5s %10s %12s %12s %10s %10s\n' run what cpu_s peak_rss_kb final_rss_kb vcsw_per_s steady_%
for run in $(seq "$runs"); do
  start_player
  read -r o_cpu o_peak o_final o_vcsw o_steady < <(measure ours "$exe")
  read -r p_cpu p_peak p_final p_vcsw p_steady < <(measure pavu pavucontrol --tab=1)
  stop_player
  read -r i_cpu i_peak i_final i_vcsw i_steady < <(measure idle "$exe")
  read -r f_cpu f_peak f_final f_vcsw f_steady < <(measure floor "$floor_exe")
  i_core=$(awk -v c="$i_cpu" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * c / s }')
  printf '%-6s %-5s %10s %12s %12s %10s %10s\n' "$run" ours "$o_cpu" "$o_peak" "$o_final" "$o_vcsw" "$o_steady"
  printf '%-6s %-5s %10s %12s %12s %10s %10s\n' "$run" pavu "$p_cpu" "$p_peak" "$p_final" "$p_vcsw" "$p_steady"
  printf '%-6s %-5s %10s %12s %12s %10s %10s\n' "$run" idle "$i_cpu" "$i_peak" "$i_final" "$i_vcsw" "$i_steady"
  printf '%-6s %-5s %10s %12s %12s %10s %10s\n' "$run" floor "$f_cpu" "$f_peak" "$f_final" "$f_vcsw" "$f_steady"
  printf '%-6s ours/pavucontrol: cpu %s (budget 0.5), peak rss %s, final rss %s (budget 0.5), vcsw %s\n' \
    "$run" "$(ratio "$o_cpu" "$p_cpu")" "$(ratio "$o_peak" "$p_peak")" "$(ratio "$o_final" "$p_final")" \
    "$(ratio "$o_vcsw" "$p_vcsw")"
  printf '%-6s idle: %s %% of one core over the whole run, %s %% after start-up (budget 0.2 %%); the idle clocks alone: %s %%\n' \
    "$run" "$i_core" "$i_steady" "$f_steady"
  if [ -n "$out" ]; then
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$run" \
      "$o_cpu" "$o_peak" "$o_final" "$o_vcsw" "$p_cpu" "$p_peak" "$p_final" "$p_vcsw" \
      "$i_cpu" "$i_peak" "$i_final" "$i_vcsw" "$o_steady" "$p_steady" "$i_steady" "$f_steady" >>"$out"
  fi
done
