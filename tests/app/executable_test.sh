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
# A screenshot goes to a regular file or a new one: an empty name, a FIFO (which hung the run),
# a folder or a device are refused before the first frame.
mkfifo "$work/fifo.png"
mkdir "$work/folder.png"
ln -s "$work/fifo.png" "$work/link-to-fifo.png"
ln -s "$work/nowhere/x.png" "$work/dangling.png"
for target in "" "$work/fifo.png" "$work/folder.png" /dev/null "$work/link-to-fifo.png" "$work/dangling.png"; do
  check "--screenshot '$target'" 2 timeout 20 "$exe" --frames 1 --window 320x240 --screenshot "$target" --data-dir "$work/data"
  grep -q "screenshot" "$work/out" && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: --screenshot '$target': no line about it"; }
done
[ -p "$work/fifo.png" ] && [ -d "$work/folder.png" ] && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: the refused targets were changed"; }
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

# A round of two cards (shown for two seconds, then the taps), played by script in a language
# of the first 36 voices and in one of those that came later: the picture's name is said in the
# frame the second card opens, and praise comes after it.
printf '50 tap 250 195\n60 tap 548 195\n' > "$work/pair.script"
for lang in RU VI; do
  check "a scripted pair in $lang" 0 "$exe" --window 800x480 --lang "$lang" --scene GameMemoryCards --cards 2x2 --seed 3 \
    --fixed-step 0.05 --frames 120 --input-script "$work/pair.script" --log "$work/sounds_$lang.txt" --data-dir "$work/data_$lang"
  python3 - "$work/sounds_$lang.txt" "$lang" <<'PY' && pass=$((pass + 1)) || fail=$((fail + 1))
import re, sys
log, lang = open(sys.argv[1]).read(), sys.argv[2]
sounds = [(int(f), p) for f, p in re.findall(r"Sound at frame (\d+): (\S+) on source", log)]
flips = [f for f, p in sounds if p.endswith("sounds/flip.wav") and f > 45]
names = [(f, p) for f, p in sounds if "/voices/" in p and "/STR_PICTURE_" in p]
praise = [(f, p) for f, p in sounds if "/voices/" in p and "/STR_PRAISE_" in p]
problems = []
if "[ERROR]" in log: problems.append("an error line")
if len(flips) < 2: problems.append(f"the cards did not open: {flips}")
if len(names) != 1 or f"/voices/{lang}/" not in names[0][1]: problems.append(f"names said: {names}")
elif flips and names[0][0] != flips[1]: problems.append(f"the name at frame {names[0][0]}, the second card at {flips[1]}")
if len(praise) != 1 or f"/voices/{lang}/" not in praise[0][1]: problems.append(f"praise said: {praise}")
elif names and praise[0][0] <= names[0][0]: problems.append("praise before the name")
if problems:
    print(f"FAIL: the scripted pair in {lang}: " + "; ".join(problems))
    sys.exit(1)
PY
done

# The picture library is not linked: it is loaded for the first start's rasters, and a second
# start, whose rasters are all in the cache, does without it. The player has chosen a language
# and the fifth start's survey is long past, so both starts show the same screen.
mkdir -p "$work/again"
printf '{"has_set_language": 1, "USER_SATISFACTION_SURVEY_NUM_LAUNCHED": 100}\n' > "$work/again/prefs.json"
if ! readelf -d "$exe" | grep -q "NEEDED.*libSDL2_image"; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAIL: the program links SDL2_image"; fi
for run in first second; do
  check "a $run start with a raster cache" 0 env LD_DEBUG=files "$exe" --frames 1 --window 640x400 --data-dir "$work/again" --cache-dir "$work/cache"
  grep -q "file=libSDL2_image" "$work/out" && loaded=yes || loaded=no
  want=$([ $run = first ] && echo yes || echo no)
  [ $loaded = $want ] && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: the $run start loaded the picture library: $loaded"; }
done

mkdir -p "$work/big"
printf '{"window_width": 20000, "window_height": 640}\n' > "$work/big/prefs.json"
check "a saved window size no window can have" 0 "$exe" --frames 1 --data-dir "$work/big"
grep -q "not usable" "$work/out" && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: no word about the saved size"; }
mkdir -p "$work/corrupt"
printf '{"window_width": 800, "window_' > "$work/corrupt/prefs.json"
check "a corrupt preference file" 0 "$exe" --frames 1 --data-dir "$work/corrupt"
said=$(grep -c "is corrupt" "$work/out")
[ "$said" = 1 ] && pass=$((pass + 1)) || { fail=$((fail + 1)); echo "FAIL: the corrupt preference file was reported $said times"; }
mkdir -p "$work/fifo" && mkfifo "$work/fifo/prefs.json"
check "a FIFO in place of the preference file" 0 timeout 60 "$exe" --frames 1 --data-dir "$work/fifo"

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
