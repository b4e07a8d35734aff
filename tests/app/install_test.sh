#!/usr/bin/env bash
# Installs the game to a prefix, moves the prefix, and plays one frame from the moved copy with
# the source and build folders hidden, so that nothing can come from them.
set -u
build="$1" src="$2"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
pass=0 fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "FAIL: $*"; }

cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
mv "$work/first" "$work/moved"
exe="$work/moved/bin/castle-pairs"
cp "$here/png_colours.py" "$work/"

# Runs the installed program with the source and build folders covered by empty ones, when this
# machine lets an ordinary user make a mount namespace; otherwise as it is.
hidden=1
unshare -r -m true 2>/dev/null || { hidden=0; echo "note: no mount namespace here; the source tree stays visible"; }
run() {
  if [ "$hidden" = 1 ]; then
    unshare -r -m bash -c 'cd / && mount -t tmpfs none "$1" && mount -t tmpfs none "$2" 2>/dev/null; shift 2; exec "$@"' \
      _ "$src" "$build" "$@"
  else
    (cd / && "$@")
  fi
}

run "$exe" --version >"$work/out" 2>&1 && grep -q "^castle-pairs [0-9]" "$work/out" && ok || bad "--version: $(cat "$work/out")"

run env XDG_DATA_HOME="$work/xdg" "$exe" --frames 1 --window 640x400 --screenshot "$work/shot.png" --seed 1 >"$work/out" 2>&1 \
  && ok || { bad "one frame from the installed copy"; sed 's/^/  | /' "$work/out"; }
grep -q "Assets from $work/moved/share/castle-pairs\$" "$work/out" && ok || bad "assets not taken from the moved prefix"
grep -q "\[ERROR\]" "$work/out" && bad "errors in the log: $(grep '\[ERROR\]' "$work/out" | head -3)" || ok
n=$(python3 "$work/png_colours.py" "$work/shot.png" 2>&1)
[ "${n:-0}" -gt 20 ] 2>/dev/null && ok || bad "the screenshot looks blank ($n colours)"

# Preferences go to the XDG data folder, else ~/.local/share, else where --data-dir says.
while read -r name envs expect; do
  rm -rf "$work/home" "$work/xdg" "$work/flag"
  mkdir -p "$work/home"
  extra=(); [ "$name" = flag ] && extra=(--data-dir "$work/flag")
  run env -u XDG_DATA_HOME HOME="$work/home" $envs "$exe" --frames 1 --window 640x400 "${extra[@]}" >"$work/out" 2>&1
  [ -f "$work/$expect/prefs.json" ] && ok || bad "data folder ($name): no $expect/prefs.json"
done <<TABLE
xdg XDG_DATA_HOME=$work/xdg xdg/castle-pairs
home NOTHING=1 home/.local/share/castle-pairs
flag XDG_DATA_HOME=$work/xdg flag
TABLE

# Without HOME the home comes from the user database (a passwd file of the test's own, through
# nss_wrapper, so no real home is touched), never from a folder other users share: a world-writable
# castle-pairs folder planted in TMPDIR, holding preferences, is not used. A relative
# XDG_DATA_HOME is ignored. With no home at all the game asks for --data-dir.
wrapper=$(ls /usr/lib/*/libnss_wrapper.so 2>/dev/null | head -1)
if [ -z "$wrapper" ]; then
  bad "no libnss_wrapper.so (scripts/setup.sh installs libnss-wrapper)"
else
  mkdir -p "$work/shared/castle-pairs"
  echo '{"has_set_language": 1, "planted": 1}' >"$work/shared/castle-pairs/prefs.json"
  chmod 0777 "$work/shared/castle-pairs"; chmod 0666 "$work/shared/castle-pairs/prefs.json"
  planted=$(cat "$work/shared/castle-pairs/prefs.json")
  # The ids inside the namespace may be 0 as well as this user's own.
  printf 'player:x:%s:%s::%s:/bin/sh\nplayer0:x:0:0::%s:/bin/sh\n' "$(id -u)" "$(id -g)" "$work/pwhome" "$work/pwhome" >"$work/passwd"
  printf 'nobody:x:12345:12345::/nonexistent-home-%s:/bin/sh\n' "$$" >"$work/passwd-none"
  printf 'player:x:%s:\nroot:x:0:\n' "$(id -g)" >"$work/group"
  while read -r name passwd unset envs expect status; do
    rm -rf "$work/home" "$work/pwhome" "$work/relxdg"
    mkdir -p "$work/home" "$work/pwhome"
    # The sanitizer build's runtime wants to be the first library; the preloaded user database
    # comes before it here, which is harmless for this check.
    run env -u XDG_DATA_HOME -u XDG_CACHE_HOME -u "$unset" LD_PRELOAD="$wrapper" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" NSS_WRAPPER_PASSWD="$work/$passwd" NSS_WRAPPER_GROUP="$work/group" TMPDIR="$work/shared" $(echo "$envs" | tr , ' ') \
      "$exe" --frames 1 --window 640x400 >"$work/out" 2>&1
    got=$?
    [ "$got" = "$status" ] && ok || { bad "data folder ($name): exit status $got, not $status"; sed 's/^/  | /' "$work/out"; }
    if [ "$expect" = none ]; then
      grep -q "no home folder" "$work/out" && ok || bad "data folder ($name): no message asking for a home: $(cat "$work/out" | tail -2)"
    else
      [ -f "$work/$expect/prefs.json" ] && ok || bad "data folder ($name): no $expect/prefs.json"
    fi
    [ ! -e "$work/relxdg" ] && ok || bad "data folder ($name): the relative XDG_DATA_HOME was used"
    [ "$(cat "$work/shared/castle-pairs/prefs.json")" = "$planted" ] && [ "$(ls "$work/shared/castle-pairs")" = prefs.json ] \
      && ok || bad "data folder ($name): the shared folder in TMPDIR was used"
  done <<TABLE
no-HOME passwd HOME NOTHING=1 pwhome/.local/share/castle-pairs 0
relative-XDG passwd NOTHING XDG_DATA_HOME=.$work/relxdg,HOME=$work/home home/.local/share/castle-pairs 0
no-home-at-all passwd-none HOME NOTHING=1 none 2
TABLE
fi

# An installed copy whose scenes are missing says which folder, and never falls back to the
# build machine's source paths.
cp -a "$work/moved" "$work/broken"
rm -rf "$work/broken/share/castle-pairs/scenes"
run "$work/broken/bin/castle-pairs" --frames 1 --headless --data-dir "$work/data" >"$work/out" 2>&1
got=$?
[ "$got" != 0 ] && ok || bad "an installed copy without its scenes started"
grep -q "$work/broken/share/castle-pairs/scenes is missing" "$work/out" && ok || bad "no line naming the missing folder: $(tail -2 "$work/out")"
grep -q "Assets from .*$src" "$work/out" && bad "the source paths were used: $(grep 'Assets from' "$work/out")" || ok
rm -rf "$work/broken"

# An --assets folder still comes first for an installed copy.
mkdir -p "$work/extra/scenes"
cp "$work/moved/share/castle-pairs/scenes/Demo.json" "$work/extra/scenes/OnlyHere.json"
run "$exe" --assets "$work/extra" --scene OnlyHere --frames 1 --data-dir "$work/data" >"$work/out" 2>&1 \
  && ok || { bad "--assets with an installed copy"; sed 's/^/  | /' "$work/out"; }

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
