#!/usr/bin/env bash
# Cost of many streams on the sound server, for us and for the server, side by side with
# pavucontrol (the standard per-application mixer, one peak meter per stream at 25 Hz).
# Everything runs inside one private X server, one private session bus and one private PulseAudio
# server (null sink, real-time scheduling as the daemon asks for it by default), so nothing of the
# desktop the script is started from is measured or disturbed.
#
# For each N of --streams, N streams of a tone play on the null sink (tools/tone_streams, 50 streams
# per client: the server takes at most 64 clients, so one paplay per stream cannot reach 200) and,
# one after the other for SECONDS seconds each:
#   rest   no client but the streams
#   ours   our program
#   pavu   pavucontrol on its Playback tab
# Per phase: the share of one core used by the program and by the server after the first
# `settle` seconds (the scheduler's account of every thread, /proc/<pid>/task/*/schedstat), and
# whether the server lived through it. A server that died is restarted with its streams before the
# next phase.
#
# --survive RUNS instead starts RUNS fresh servers with N (the largest of --streams) streams, runs
# only our program for SECONDS seconds on each and reports whether the server lived, and when it
# died how long after our start (the server's log names the real-time limit when that killed it).
#
# Usage: bench/pulse_streams.sh [--streams "0 1 10 50 100"] [--seconds N] [--exe PATH]
#                               [--survive RUNS] [--no-pavu] [--tones PATH]
#   --exe    the program (default: the ci build's)
#   --tones  tools/tone_streams (default: the ci build's)
set -euo pipefail
cd "$(dirname "$0")/.."

streams="0 1 10 50 100"
seconds=30
exe=build/ci/src/platform/x11/velora-media-control
tones=build/ci/tools/tone_streams
survive=0
pavu=1
while [ $# -gt 0 ]; do
  case "$1" in
    --streams) streams=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --tones) tones=$2; shift 2 ;;
    --survive) survive=$2; shift 2 ;;
    --no-pavu) pavu=0; shift ;;
    *) echo "usage: $0 [--streams LIST] [--seconds N] [--exe PATH] [--survive RUNS] [--no-pavu]" >&2; exit 2 ;;
  esac
done
settle=8
[ "$seconds" -ge 16 ] || settle=$((seconds / 2))
if [ ! -x "$exe" ]; then
  echo "no program at $exe; build it with: cmake --preset ci && cmake --build --preset ci -j4" >&2
  exit 1
fi
exe=$(readlink -f "$exe")
if [ ! -x "$tones" ]; then
  echo "no $tones; build it with: cmake --build --preset ci --target tone_streams" >&2
  exit 1
fi
tones=$(readlink -f "$tones")

need=()
for tool in Xvfb:xvfb pulseaudio:pulseaudio pactl:pulseaudio-utils \
            dbus-daemon:dbus pavucontrol:pavucontrol; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  apt-get install -y --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d /tmp/velora-streams.XXXXXX)
pids=()
stream_pids=()
pulse_pid=
cleanup() {
  local p
  for p in "${stream_pids[@]}" "$pulse_pid" "${pids[@]}"; do
    [ -n "$p" ] && kill "$p" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  [ -n "${KEEP_WORK:-}" ] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work/home NO_AT_BRIDGE=1
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/VeloraMediaControl" "$HOME"
chmod 700 "$XDG_RUNTIME_DIR"
echo "language=en" >"$XDG_CONFIG_HOME/VeloraMediaControl/config.ini"

exec 3>"$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$work/display")

dbus-daemon --session --fork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-pid=4 4>"$work/dbus.pid"
pids+=("$(cat "$work/dbus.pid")")
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus

max_n=0
for n in $streams; do [ "$n" -gt "$max_n" ] && max_n=$n; done

start_server() {
  : >"$work/pulse.log"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --log-target=stderr \
    --load="module-null-sink sink_name=null" --load=module-native-protocol-unix >>"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl set-default-sink null
}

stop_server() {
  local p
  for p in "${stream_pids[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  for p in "${stream_pids[@]}"; do
    wait "$p" 2>/dev/null || true
  done
  stream_pids=()
  if [ -n "$pulse_pid" ]; then
    kill "$pulse_pid" 2>/dev/null || true
    wait "$pulse_pid" 2>/dev/null || true
  fi
  pulse_pid=
}

start_streams() {
  local n=$1 left=$1 part
  while [ "$left" -gt 0 ]; do
    part=$((left < 50 ? left : 50))
    "$tones" "$part" >>"$work/tones.log" 2>&1 &
    stream_pids+=($!)
    left=$((left - part))
    # A client's streams start together; the next client waits, as players start on a desktop.
    [ "$left" -gt 0 ] && sleep 1
  done
  for _ in $(seq 200); do
    [ "$(pactl list short sink-inputs 2>/dev/null | wc -l)" -ge "$n" ] && break
    sleep 0.1
  done
}

server_alive() {
  [ -n "$pulse_pid" ] && kill -0 "$pulse_pid" 2>/dev/null && pactl info >/dev/null 2>&1
}

# CPU time of every live thread of a process, in nanoseconds.
thread_cpu_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%.0f\n", ns}'
}

# phase NAME [COMMAND...]: prints "program_% server_% server_alive(yes/no)" for the steady part.
phase() {
  local name=$1
  shift
  local child=
  if [ $# -gt 0 ]; then
    "$@" >"$work/$name.log" 2>&1 &
    child=$!
  fi
  sleep "$settle"
  local p0=0 s0 p1=0 s1
  [ -n "$child" ] && p0=$(thread_cpu_ns "$child")
  s0=$(thread_cpu_ns "$pulse_pid")
  local span=$((seconds - settle))
  sleep "$span"
  [ -n "$child" ] && p1=$(thread_cpu_ns "$child")
  s1=$(thread_cpu_ns "$pulse_pid")
  local alive=yes
  server_alive || alive=no
  if [ -n "$child" ]; then
    # A program that ended early measured nothing: say so rather than print its zero.
    kill -0 "$child" 2>/dev/null || alive="$alive (the program ended: see $name.log)"
    kill -TERM "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  awk -v p0="$p0" -v p1="$p1" -v s0="$s0" -v s1="$s1" -v span="$span" -v alive="$alive" \
    'BEGIN { printf "%.2f %.2f %s\n", (p1 - p0) / 1e7 / span, (s1 - s0) / 1e7 / span, alive }'
}

# One unmeasured start of pavucontrol first: a first GTK start probes OpenGL and caches the answer.
if [ "$pavu" -eq 1 ]; then
  start_server
  pavucontrol >/dev/null 2>&1 &
  warm=$!
  sleep 5
  kill -TERM "$warm" 2>/dev/null || true
  wait "$warm" 2>/dev/null || true
  stop_server
fi

if [ "$survive" -gt 0 ]; then
  printf '%-4s %-7s %-8s %s\n' run streams survived "server log"
  for run in $(seq "$survive"); do
    start_server
    start_streams "$max_n"
    "$exe" >"$work/ours.log" 2>&1 &
    ours=$!
    started=$(date +%s.%N)
    died=
    for _ in $(seq $((seconds * 10))); do
      if ! kill -0 "$pulse_pid" 2>/dev/null; then
        died=$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
        break
      fi
      sleep 0.1
    done
    kill -TERM "$ours" 2>/dev/null || true
    wait "$ours" 2>/dev/null || true
    why=$(grep -iE 'rttime|real-?time|killed|SIGKILL' "$work/pulse.log" | tail -n1 || true)
    if [ -z "$died" ]; then
      printf '%-4s %-7s %-8s %s\n' "$run" "$max_n" yes "${why:--}"
    else
      printf '%-4s %-7s %-8s %s\n' "$run" "$max_n" "no (${died} s)" "${why:--}"
    fi
    stop_server
  done
  exit 0
fi

printf '%-7s %-5s %10s %10s %s\n' streams what program_% server_% server_alive
for n in $streams; do
  start_server
  start_streams "$n"
  whats="rest ours"
  [ "$pavu" -eq 1 ] && whats="$whats pavu"
  for what in $whats; do
    if ! server_alive; then
      stop_server
      start_server
      start_streams "$n"
    fi
    case "$what" in
      rest) read -r p s a < <(phase rest) ;;
      ours) read -r p s a < <(phase ours "$exe") ;;
      pavu) read -r p s a < <(phase pavu pavucontrol --tab=1) ;;
    esac
    printf '%-7s %-5s %10s %10s %s\n' "$n" "$what" "$p" "$s" "$a"
  done
  stop_server
done
