# Sourced by the measuring scripts of bench/: one private desktop to run programs in, so that
# nothing of the desktop a script is started from is measured or disturbed. It gives
#   private_desktop_start [WM]   a work folder ($work), private runtime, configuration and home
#                                folders, one Xvfb screen with three 1920x1080 monitors side by
#                                side (so our program runs three docks), the window manager WM when
#                                one is named, a session bus and a PulseAudio server with a null
#                                sink, and a one-second 440 Hz tone in $work/tone.wav
#   track_pid PID                a process to end with the desktop
#   thread_cpu_ns PID            the CPU time of every live thread of a process, in nanoseconds
# and ends all of it when the script exits.

work=$(mktemp -d /tmp/velora-bench.XXXXXX)
pids=()
private_desktop_cleanup() {
  local p
  for p in "${pids[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  for p in "${pids[@]}"; do
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap private_desktop_cleanup EXIT

track_pid() {
  pids+=("$1")
}

# A thread that ends between the listing and the read makes cat fail: what it read still counts.
thread_cpu_ns() {
  { cat /proc/"$1"/task/*/schedstat 2>/dev/null || true; } | awk '{ns += $1} END {printf "%.0f\n", ns}'
}

private_desktop_start() {
  local wm=${1:-}
  # No accessibility bus: no at-spi daemon runs here, and no program should wait for one.
  export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config HOME=$work/home NO_AT_BRIDGE=1
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  # A language already chosen, as on any start after the first: otherwise the first start's
  # language page stays open on one dock.
  mkdir -p "$XDG_CONFIG_HOME/VeloraMediaControl"
  echo "language=en" >"$XDG_CONFIG_HOME/VeloraMediaControl/config.ini"

  # Xvfb picks a free display number and writes it to the descriptor; -noreset keeps the monitors
  # below when their xrandr client disconnects.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 5760x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  track_pid $!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  export DISPLAY=:$(head -n1 "$work/display")
  # Three monitors of 1920x1080 (about 96 DPI) on the one screen.
  local i output
  for i in 0 1 2; do
    output=none
    [ "$i" -eq 0 ] && output=screen
    xrandr --setmonitor "M$i" "1920/508x1080/286+$((1920 * i))+0" "$output" >/dev/null
  done

  if [ -n "$wm" ]; then
    command -v "$wm" >/dev/null || apt-get install -y --no-install-recommends "$wm" >/dev/null
    "$wm" --sm-disable >"$work/wm.log" 2>&1 &
    track_pid $!
    # The manager is up once it names itself on the root window.
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
  fi

  dbus-daemon --session --fork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-pid=4 4>"$work/dbus.pid"
  track_pid "$(cat "$work/dbus.pid")"
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus

  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
    --load="module-null-sink sink_name=null" --load=module-native-protocol-unix >"$work/pulse.log" 2>&1 &
  track_pid $!
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  pactl set-default-sink null

  python3 - "$work/tone.wav" <<'PY'
import math, struct, sys, wave
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
    frames = b"".join(struct.pack("<hh", v, v) for v in
                      (int(8000 * math.sin(2 * math.pi * 440 * i / 44100)) for i in range(44100)))
    w.writeframes(frames)
PY
}
