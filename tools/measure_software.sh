#!/usr/bin/env bash
# The timed runs on the software renderer that need a real window: the celebration frame at
# 1920x1080 in an Xvfb window (the benchmark on SDL's x11 driver), the idle CPU of a 12-card game
# in a window, and the first frame against the bare SDL program at four sizes, warm and cold.
# Long (several minutes) and noisy on a shared machine: every figure comes with the load.
# Usage: tools/measure_software.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-20}
command -v Xvfb >/dev/null || { echo "Xvfb is missing: bash scripts/setup.sh --measure"; exit 1; }

for n in $(seq 200 300); do [ -e /tmp/.X$n-lock ] || break; done
Xvfb ":$n" -screen 0 2560x1600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.05; done

echo "== celebration frame, 1920x1080, Xvfb window (x11 driver, software renderer); load $(cut -d' ' -f1 /proc/loadavg)"
DISPLAY=":$n" SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy \
  "$build/pairs_bench" --benchmark_filter='BM_Sdl_CelebrationFrame48Cards_1920x1080/shapes:1' \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
kill $xvfb; trap - EXIT

echo "== idle CPU, 12-card game, 1280x800, 30 s, Xvfb window"
python3 tools/measure_idle.py --seconds 30 "game=$build/castle-pairs"

for size in 800x480 1280x800 1920x1080 2560x1600; do
  echo "== first frame against the bare SDL program, $size, outside poller (Xvfb)"
  python3 tools/measure_first_frame.py --runs "$runs" --exe "$build/castle-pairs" --window "$size" --floor \
    --poller "$build/first-frame-poll" --floor-exe "$build/sdl-floor"
  echo "== one-frame runs against the bare SDL program, $size, like for like, warm and cold"
  python3 tools/measure_floor.py --runs "$runs" --exe "$build/castle-pairs" --window "$size" --like-for-like --cold \
    --floor "$build/sdl-floor"
done
