#!/usr/bin/env bash
# Resident memory of the program with covers shown against the same program at rest: on the
# private desktop of bench/private_desktop.sh, N players on the session bus (copies of
# tests/e2e/helpers/hostile_mpris_player under their own names, so each has a tile of its own)
# whose tracks each have their own cover, a JPEG of
# SIZE x SIZE pixels in a local file as players write them. The pointer rests on each tile of the
# first dock in turn (its tooltip shows the cover) and opens and closes its card (the media row
# shows it), then goes away (a dock shows seven tiles at most: with more players the others' covers
# are held by their entries without being drawn); after SECONDS more the resident memory is read from
# /proc/<pid>/smaps_rollup. Three runs per round, each with a fresh program: nothing playing
# (rest), the players without covers, the players with covers.
#
# Usage: bench/covers_memory.sh [--players N] [--size SIZE] [--seconds S] [--rounds R] [--exe PATH]
#                               [--smaps DIR]   (each run's /proc/<pid>/smaps kept in DIR)
set -euo pipefail
cd "$(dirname "$0")/.."

players=10
size=800
seconds=10
rounds=3
smaps=""
exe=build/ci/src/platform/x11/velora-media-control
helper=build/ci/tests/e2e/hostile_mpris_player
while [ $# -gt 0 ]; do
  case "$1" in
    --players) players=$2; shift 2 ;;
    --size) size=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --exe) exe=$2; shift 2 ;;
    --smaps) smaps=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    *) echo "usage: $0 [--players N] [--size SIZE] [--seconds S] [--rounds R] [--exe PATH] [--smaps DIR]" >&2
       exit 2 ;;
  esac
done
for f in "$exe" "$helper"; do
  [ -x "$f" ] || { echo "no $f; build it with: cmake --preset ci && cmake --build --preset ci" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "ImageMagick's convert is needed to make the covers" >&2; exit 1; }
exe=$(readlink -f "$exe")
helper=$(readlink -f "$helper")

. bench/private_desktop.sh
private_desktop_start

for i in $(seq "$players"); do
  convert -size "${size}x${size}" "gradient:hsl($((i * 36 % 360)),80%,60%)-hsl($((i * 36 % 360 + 90)),70%,30%)" \
    -quality 90 "$work/cover$i.jpg"
done

for i in $(seq "$players"); do
  cp "$helper" "$work/player$i"
done

# The first dock (monitor 0, bottom edge) with one tile per player, expanded under the pointer.
tile_x() {  # tile number (0-based) -> x of its centre
  python3 - "$1" "$players" <<'PY'
import sys
i, n = int(sys.argv[1]), min(int(sys.argv[2]), 7)  # a dock shows seven tiles at most
s, g, p = 44, 8, 12
length = n * s + (n - 1) * g + 2 * p
x = (1920 - length) // 2
print(x + p + i * (s + g) + s // 2)
PY
}
tile_y=$((1080 - 34))

measure() {  # mode: rest | players | covers
  local mode=$1 program
  rm -rf "$XDG_CONFIG_HOME/VeloraMediaControl.state" 2>/dev/null || true
  xdotool mousemove 0 0 >/dev/null 2>&1 || true
  "$exe" >"$work/program.log" 2>&1 &
  program=$!
  local started=()
  if [ "$mode" != rest ]; then
    local i art
    for i in $(seq "$players"); do
      art=()
      [ "$mode" = covers ] && art=(--art-url "file://$work/cover$i.jpg")
      "$work/player$i" --name "org.mpris.MediaPlayer2.bench$i" --title "Bench track $i" "${art[@]}" \
        >"$work/player$i.log" 2>&1 &
      started+=($!)
    done
  fi
  sleep 3
  if [ "$mode" != rest ]; then
    local x
    xdotool mousemove 960 1060; sleep 0.8  # the dock grows under the pointer
    for i in $(seq 0 $(((players < 7 ? players : 7) - 1))); do
      x=$(tile_x "$i")
      xdotool mousemove "$x" "$tile_y"; sleep 0.8
      xdotool click 3; sleep 0.6
      xdotool click 3; sleep 0.3
    done
    [ -n "${VELORA_BENCH_SHOT:-}" ] && { x=$(tile_x 0); xdotool mousemove "$x" "$tile_y"; sleep 0.8;
      xdotool click 3; sleep 0.8; import -window root -crop 1920x400+0+680 "$VELORA_BENCH_SHOT"; xdotool click 3; }
    xdotool mousemove 0 0
  fi
  sleep "$seconds"
  local rss
  rss=$(awk '/^Rss:/ {print $2}' "/proc/$program/smaps_rollup")
  [ -n "$smaps" ] && cp "/proc/$program/smaps" "$smaps/$mode.$round.smaps"
  kill -TERM "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  local p
  for p in "${started[@]}"; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  echo "$rss"
}

printf "%-6s %10s %12s %12s\n" round rest_kB players_kB covers_kB
for round in $(seq "$rounds"); do
  rest=$(measure rest)
  plain=$(measure players)
  covered=$(measure covers)
  printf "%-6s %10s %12s %12s\n" "$round" "$rest" "$plain" "$covered"
done
