#!/usr/bin/env bash
# Runs the real program the way a player or a script would, and checks what it leaves.
set -u
exe="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
# Without this SDL loads Mesa and unloads it at exit, which the leak checker misreads.
export SDL_FRAMEBUFFER_ACCELERATION=0
pass=0 fail=0
check() {  # name, expected status, command...
  local name=$1 want=$2; shift 2
  "$@" >"$work/out" 2>&1
  local got=$?
  if [ "$got" = "$want" ]; then pass=$((pass + 1)); else
    fail=$((fail + 1)); echo "FAIL: $name: status $got, expected $want"; sed 's/^/  | /' "$work/out"; fi
}
png_ok() {  # file, width, height
  python3 - "$@" <<'PY'
import struct, sys
f, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
d = open(f, 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
W, H = struct.unpack('>II', d[16:24])
assert (W, H) == (w, h), f'size {W}x{H}'
PY
}

check "screenshot run" 0 "$exe" --frames 3 --screenshot "$work/shot.png" --window 640x400 --data-dir "$work/data" --seed 1
if png_ok "$work/shot.png" 640 400; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL: screenshot is not a 640x400 PNG"; fi
grep -q "Scene '" "$work/out" && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: no scene line in the log"; }

check "the window size is remembered" 0 "$exe" --frames 1 --data-dir "$work/data"
python3 -c "import json,sys; d=json.load(open('$work/data/prefs.json')); sys.exit(0 if d.get('window_width')==640 else 1)" \
  && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: window size not kept"; }

check "unknown flag" 2 "$exe" --no-such-flag
check "missing scene" 2 "$exe" --scene NoSuchScene --frames 1 --data-dir "$work/data"
printf '5 tap 10 10\n7 wiggle 3 4\n' > "$work/bad.script"
check "malformed input script" 2 "$exe" --input-script "$work/bad.script" --frames 1 --data-dir "$work/data"
grep -q "line 2" "$work/out" && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: the script error does not name line 2"; }
check "no display" 2 env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY "$exe" --frames 1 --data-dir "$work/data"
grep -qi "display" "$work/out" && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: no word about the display"; }
check "version" 0 "$exe" --version

printf '2 tap 700 60\n' > "$work/tap.script"
check "scripted tap with a log file" 0 "$exe" --input-script "$work/tap.script" --frames 5 --fixed-step 0.02 --window 800x480 --log "$work/log.txt" --data-dir "$work/data"
grep -q "\[INFO\] Scene '.*' loaded" "$work/log.txt" && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: the log file lacks the scene line"; }

# A language given on the command line is the player's choice: no language screen first.
check "a language on the command line" 0 "$exe" --lang JA --window 800x480 --frames 20 --fixed-step 0.05 --log "$work/lang.txt" --data-dir "$work/lang"
grep -q "Scene 'StartScreen' loaded" "$work/lang.txt" && ! grep -q "Scene 'LanguageSetup' loaded" "$work/lang.txt" \
  && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: --lang JA still went to the language screen"; sed 's/^/  | /' "$work/lang.txt"; }

mkdir -p "$work/big"
printf '{"window_width": 20000, "window_height": 640}\n' > "$work/big/prefs.json"
check "a saved window size no window can have" 0 "$exe" --frames 1 --data-dir "$work/big"
grep -q "not usable" "$work/out" && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: no word about the saved size"; }
mkdir -p "$work/fifo" && mkfifo "$work/fifo/prefs.json"
check "a FIFO in place of the preference file" 0 timeout 60 "$exe" --frames 1 --data-dir "$work/fifo"

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
