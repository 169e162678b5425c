#!/usr/bin/env bash
# The present and frame-step benchmarks of the Windows build under Wine (GDI+ canvas), beside the
# same benchmarks of the Linux build (Cairo canvas): the seven-tile dock at rest (composited from
# kept layers) and animating, the first frames (tooltip, tile card, settings panel, pages) at scale
# 1 and 2, and the frame step. Medians of REPS repetitions each, in microseconds. The Windows
# benchmarks run on the stand-in harness of bench/harness (the same sources; Debian has no Google
# Benchmark for mingw), in a private Wine prefix without a display.
# Wine is not Windows: its GDI+ draws in software and does not anti-alias fills, so the canvas
# draws those frames four times larger each way and averages them down.
#
# Usage: bench/present-wine.sh [--build DIR] [--linux DIR] [--reps N] [--min-time S] [--filter RE]
#   DIR: the mingw build configured with -DVELORA_BENCH=ON (default build/mingw); --linux: a Linux
#   build with benchmarks (default build/ci; left out when it has none).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/mingw
linux=build/ci
reps=5
min_time=0.2
filter='^BM_(PresentSevenTiles|PresentAnimating|PresentSevenTilesHovered|PresentWithTileCard|PresentWithSettingsPanel|FirstFrame[A-Za-z]+|ShowingTooltip|OpeningTileCard|OpeningSettingsPanel)/(100|200)$|^BM_(IdleFrameStep|AnimatingFrameStep|IdleSurveyStep)'
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --linux) linux=$2; shift 2 ;;
    --reps) reps=$2; shift 2 ;;
    --min-time) min_time=$2; shift 2 ;;
    --filter) filter=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--linux DIR] [--reps N] [--min-time S] [--filter RE]" >&2; exit 2 ;;
  esac
done
for b in bench_render bench_ui; do
  [ -f "$build/bench/$b.exe" ] || {
    echo "no $build/bench/$b.exe; build it with: cmake --preset mingw -DVELORA_BENCH=ON && cmake --build --preset mingw --target bench_render bench_ui" >&2
    exit 1
  }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELORA_WINEPREFIX=${VELORA_WINEPREFIX:-$PWD/build/wine-bench}
export VELORA_WINE_TIMEOUT=3000
args=(--benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true
      --benchmark_min_time="$min_time" --benchmark_filter="$filter")

# medians FILE: "name median_us" per benchmark, from the console report's _median rows.
medians() {
  tr -d '\r' <"$1" | awk '$1 ~ /_median$/ {
         name = $1; sub(/_median$/, "", name)
         t = $2; u = $3
         if (u == "ns") t /= 1000; else if (u == "ms") t *= 1000; else if (u == "s") t *= 1e6
         printf "%s %.2f\n", name, t
       }'
}

# A server an earlier run left behind (it lingers after its last program) would refuse --prepare.
scripts/wine-run --stop
scripts/wine-run --prepare
for b in bench_render bench_ui; do
  echo "== $b.exe under Wine" >&2
  scripts/wine-run "$build/bench/$b.exe" "${args[@]}" | tee -a "$work/wine.txt" >&2
done
scripts/wine-run --stop
medians "$work/wine.txt" >"$work/wine.tsv"

: >"$work/linux.tsv"
if [ -x "$linux/bench/bench_render" ] && [ -x "$linux/bench/bench_ui" ]; then
  for b in bench_render bench_ui; do
    echo "== $b (Linux)" >&2
    "$linux/bench/$b" "${args[@]}" 2>/dev/null | tee -a "$work/linux.txt" >&2
  done
  medians "$work/linux.txt" >"$work/linux.tsv"
fi

printf '\n%-44s %16s %14s\n' benchmark 'Wine GDI+ us' 'Linux Cairo us'
awk 'FILENAME == ARGV[1] { linux[$1] = $2; next } { printf "%-44s %16s %14s\n", $1, $2, ($1 in linux) ? linux[$1] : "-" }' \
  "$work/linux.tsv" "$work/wine.tsv"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
