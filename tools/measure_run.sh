#!/usr/bin/env bash
# Measures a real run of the program in a window: the time from process start to the first
# presented frame, the resident memory after 10 s, and the CPU used while idle for 10 s.
# Usage: tools/measure_run.sh [path/to/castle-pairs] [extra flags...]
set -euo pipefail
exe=${1:-build/castle-pairs}
shift || true
data=$(mktemp -d)
log=$(mktemp)
cleanup() { [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; rm -rf "$data" "$log"; }
trap cleanup EXIT

if command -v Xvfb >/dev/null; then
  disp=:$((90 + RANDOM % 100))
  Xvfb "$disp" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  sleep 0.5
  export DISPLAY=$disp
  unset SDL_VIDEODRIVER
  echo "display: Xvfb $disp"
else
  export SDL_VIDEODRIVER=offscreen
  echo "display: SDL offscreen driver"
fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export CASTLE_PAIRS_TIMING=1

ticks=$(getconf CLK_TCK)
start=$(date +%s%N)
"$exe" --data-dir "$data" --window 960x640 "$@" 2>"$log" &
pid=$!
for _ in $(seq 100); do grep -q first-frame-realtime-ns "$log" && break; sleep 0.05; done
first=$(awk '/first-frame-realtime-ns/ {print $2; exit}' "$log")
[ -n "$first" ] || { echo "the program presented no frame"; cat "$log"; exit 1; }
echo "start to first frame: $(( (first - start) / 1000000 )) ms (goal < 150 ms)"

sleep $(( 10 - $(( ($(date +%s%N) - start) / 1000000000 )) ))
rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
echo "resident memory after 10 s: $((rss / 1024)) MB (goal < 80 MB)"

cpu() { awk '{print $14 + $15}' /proc/$pid/stat; }
c0=$(cpu); t0=$(date +%s%N)
sleep 10
c1=$(cpu); t1=$(date +%s%N)
awk -v c="$((c1 - c0))" -v hz="$ticks" -v ns="$((t1 - t0))" \
  'BEGIN { printf "CPU while idle for 10 s: %.2f %% of a core (goal < 1 %%)\n", 100 * (c / hz) / (ns / 1e9) }'
