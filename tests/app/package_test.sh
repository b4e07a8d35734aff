#!/usr/bin/env bash
# Builds the Debian package and checks what it carries with the tools a distribution would use.
set -u
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pass=0 fail=0
ok() { pass=$((pass + 1)); }
bad() { fail=$((fail + 1)); echo "FAIL: $*"; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/castle-pairs_*.deb 2>/dev/null | head -1)
[ -f "$deb" ] || { echo "FAIL: no .deb made"; cat "$work/cpack.log"; exit 1; }
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -f "$deb" Depends Recommends >"$work/control"
r="$work/root"
id=com.tallowbrook.castlepairs

# What the package must hold, and where.
for f in usr/games/castle-pairs usr/share/castle-pairs/scenes/StartScreen.json usr/share/castle-pairs/lang/DE.json \
  usr/share/castle-pairs/music/menu_theme.ogg usr/share/castle-pairs/sounds/flip.wav \
  usr/share/castle-pairs/voices/DE/STR_STORY_1.ogg \
  usr/share/castle-pairs/textures/pictures/frog.svg usr/share/castle-pairs/skins/main.json \
  usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/castle-pairs.svg usr/share/man/man6/castle-pairs.6.gz \
  usr/share/doc/castle-pairs/copyright; do
  [ -s "$r/$f" ] && ok || bad "missing $f"
done
for size in 48 64 128 256; do
  python3 - "$r/usr/share/icons/hicolor/${size}x${size}/apps/castle-pairs.png" "$size" <<'PY' && ok || bad "icon ${size}: not a ${size}x${size} PNG"
import struct, sys
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', d[16:24]) == (int(sys.argv[2]),) * 2
PY
done
[ -z "$(find "$r" -name .stamp)" ] && ok || bad "build stamps in the package"
[ ! -e "$r/usr/bin" ] && ok || bad "an empty usr/bin is left in the package"

# Dependencies: the linked libraries through shlibdeps, and the fonts found by path.
for dep in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libstdc++6 fonts-sil-andika fonts-noto-core \
  fonts-droid-fallback fonts-wqy-microhei libcurl4; do
  grep -q "$dep" "$work/control" && ok || bad "no dependency on $dep: $(cat "$work/control")"
done

# Every language names the game in the menu; the pictures' licence notice ships.
names=$(grep -c '^Name\[' "$r/usr/share/applications/$id.desktop")
langs=$(ls "$(dirname "$0")/../../assets/lang" | wc -l)
[ "$names" = $((langs - 1)) ] && ok || bad "$names translated names for $langs language files"
grep -q "CC-BY-4.0" "$r/usr/share/doc/castle-pairs/copyright" && grep -q "Twemoji" "$r/usr/share/doc/castle-pairs/copyright" \
  && ok || bad "the copyright file lacks the pictures' licence"
# Shipped spoken clips are named with the synthesiser that made them.
if [ -d "$r/usr/share/castle-pairs/voices" ]; then
  awk '/^Files: usr\/share\/castle-pairs\/voices\/\*/ {on = 1} on && /^$/ {exit} on' "$r/usr/share/doc/castle-pairs/copyright" \
    | grep -q "espeak-ng" \
    && ok || bad "the voices ship without their entry in the copyright file"
fi
zcat "$r/usr/share/man/man6/castle-pairs.6.gz" | grep -q 'data\\-dir' && ok || bad "the man page lacks the options"

desktop-file-validate "$r/usr/share/applications/$id.desktop" >"$work/out" 2>&1 && ok || { bad "desktop-file-validate"; cat "$work/out"; }
appstreamcli validate --no-net "$r/usr/share/metainfo/$id.metainfo.xml" >"$work/out" 2>&1 && ok || { bad "appstreamcli"; cat "$work/out"; }
lintian --fail-on error "$deb" >"$work/out" 2>&1 && ok || { bad "lintian reports errors"; cat "$work/out"; }
grep -q "^E:" "$work/out" && bad "lintian errors: $(grep '^E:' "$work/out")" || ok

echo "$pass passed, $fail failed"
[ "$fail" = 0 ]
