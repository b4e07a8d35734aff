#!/usr/bin/env bash
# Two copies of the game on one data folder, RUNS times (default 25): one chooses a language
# at its start, the other leaves the difficulty screen (storing its page) at its end; both
# store the window size at the end. Counts the runs in which either copy's change was lost.
# Usage: tools/two_copies.sh [EXE] [RUNS]
set -u
exe=${1:-build/castle-pairs}
runs=${2:-25}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
lost=0
for i in $(seq 1 "$runs"); do
  d="$work/data$i"
  mkdir -p "$d"
  "$exe" --data-dir "$d" --scene DifficultySelection --frames 40 --fixed-step 0.016 >"$work/a.log" 2>&1 &
  a=$!
  "$exe" --data-dir "$d" --lang DE --frames 20 --fixed-step 0.016 >"$work/b.log" 2>&1 &
  b=$!
  wait $a; wait $b
  if python3 - "$d/prefs.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
ok = d.get("language") == "DE" and "DifficultySelection_page_in_focus" in d and "window_width" in d
sys.exit(0 if ok else 1)
PY
  then :; else lost=$((lost + 1)); echo "run $i lost a change: $(tr -d '\n ' < "$d/prefs.json")"; fi
done
echo "$runs runs, $lost with a lost change"
[ "$lost" -eq 0 ]
