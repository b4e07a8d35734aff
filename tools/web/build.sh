#!/usr/bin/env bash
# make web: the game for the browser, written as a site folder (BUILD_DIR/site).
# Usage: build.sh NATIVE_BUILD_DIR WEB_BUILD_DIR
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
NATIVE="$1"
WEB="$2"
JOBS="${JOBS:-$(nproc)}"
CACHE="${CASTLE_PAIRS_WEB_CACHE:-$HOME/.cache/castle-pairs-web}"
# Debian's emscripten needs its node modules on the path from -O1 up.
export NODE_PATH=/usr/share/nodejs
start=$(date +%s)

JOBS="$JOBS" bash "$ROOT/scripts/web-libs.sh"

# The SVG parser and rasteriser inside SDL2_image, as two headers from the source it was built
# from: the first screen's large pictures are rasterised a band at a time with them
# (src/platform/backends/web/SvgBands.cpp).
mkdir -p "$WEB"
if [ ! -f "$WEB/nanosvg/nanosvgrast.h" ]; then
  src=$(ls "$CACHE"/src/libsdl2-image_*.orig.tar.gz | head -n 1)
  rm -rf "$WEB/nanosvg" && mkdir -p "$WEB/nanosvg"
  tar -xzf "$src" -C "$WEB/nanosvg" --strip-components=1 --wildcards '*/nanosvg.h' '*/nanosvgrast.h'
fi

# Sounds, music and card pictures come from the native build's generators.
cmake --build "$NATIVE" --target pairs_assets -j "$JOBS" >/dev/null

F=/usr/share/fonts/truetype
FONTS=("$F/andika/Andika-Regular.ttf" "$F/andika/Andika-Bold.ttf" "$F/noto/NotoSans-Regular.ttf"
       "$F/noto/NotoSans-Bold.ttf" "$F/noto/NotoSansThai-Regular.ttf" "$F/noto/NotoSansThai-Bold.ttf"
       "$F/noto/NotoSansDevanagari-Regular.ttf" "$F/noto/NotoSansDevanagari-Bold.ttf"
       "$F/noto/NotoNaskhArabic-Regular.ttf" "$F/noto/NotoNaskhArabic-Bold.ttf"
       "$F/noto/NotoSansHebrew-Regular.ttf" "$F/noto/NotoSansHebrew-Bold.ttf"
       "$F/droid/DroidSansFallbackFull.ttf" "$F/wqy/wqy-microhei.ttc")
stamp="$WEB/fonts/.stamp"
CATALOGUE="$ROOT/src/localization/LanguageCatalogue.cpp"
if [ ! -f "$stamp" ] || [ -n "$(find "$ROOT/assets/lang" "$ROOT/tools/web/subset_fonts.py" "$CATALOGUE" -newer "$stamp" -print -quit)" ]; then
  echo "Cutting the fonts down to the language files' characters"
  rm -rf "$WEB/fonts"
  /usr/bin/python3 "$ROOT/tools/web/subset_fonts.py" "$ROOT/assets/lang" "$WEB/fonts" --text-of "$CATALOGUE" "${FONTS[@]}" 2>/dev/null
  touch "$stamp"
fi

if [ ! -f "$WEB/build.ninja" ]; then
  emcmake cmake -S "$ROOT" -B "$WEB" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAIRS_WEB_LIBS="$CACHE/prefix" \
    ${PAIRS_WEB_OPT:+-DPAIRS_WEB_OPT="$PAIRS_WEB_OPT"} >/dev/null
fi
cmake --build "$WEB" -j "$JOBS"

# The game's files, packed for the page's virtual file system: scenes and art, generated sounds
# and pictures, fonts. Only what the game loads: a native build folder may still hold raw
# tracks from before the music was compressed.
rm -rf "$WEB/generated"
cp -a "$NATIVE/generated" "$WEB/generated"
find "$WEB/generated" -name '.stamp' -delete
for ogg in "$WEB"/generated/music/*.ogg; do rm -f "${ogg%.ogg}.wav"; done
# The effects as Ogg Vorbis: a ninth of their WAV bytes over the network (the engine reads a
# scene's .wav from the .ogg of the same name). Kept between builds while the WAV is unchanged.
mkdir -p "$WEB/sounds-ogg"
for wav in "$WEB"/generated/sounds/*.wav; do
  ogg="$WEB/sounds-ogg/$(basename "${wav%.wav}").ogg"
  if [ ! -f "$ogg" ] || [ "$wav" -nt "$ogg" ]; then oggenc -Q -q 3 -o "$ogg" "$wav"; fi
  cp "$ogg" "$WEB/generated/sounds/"
  rm "$wav"
done
# The spoken voices: one pack per language, fetched by the page when that language is chosen.
rm -rf "$WEB/voices"
python3 "$ROOT/tools/web/pack_voices.py" "$WEB/generated/voices" "$WEB/voices"
rm -rf "$WEB/generated/voices"
# Four packs: what the first screen needs; the card pictures and their templates, which only
# later scenes use (the game holds scene switches until they are in, src/app/LatePacks.cpp);
# the fonts of the scripts that Andika does not cover (the page fetches them first where the
# language needs them); the music tracks. The last three come after the first frame (a track
# plays once it is in, text is laid out again with the new fonts).
mv "$WEB/generated/music" "$WEB/music"
rm -rf "$WEB/pictures-late" && mkdir -p "$WEB/pictures-late/resources"
mv "$WEB/generated/textures/pictures" "$WEB/pictures-late/pictures"
cp "$ROOT"/assets/resources/Picture_*.json "$WEB/pictures-late/resources/"
rm -rf "$WEB/fonts-late" && mkdir -p "$WEB/fonts-late"
for f in "$WEB"/fonts/*; do
  case "$(basename "$f")" in
    Andika-*|.stamp) ;;
    *) cp "$f" "$WEB/fonts-late/" ;;
  esac
done
inputs=$(cd "$WEB" && find "$ROOT/assets" generated fonts music pictures-late -type f ! -name '.stamp' -printf '%p %s %T@\n' | sort | sha256sum)
if [ ! -f "$WEB/castle-pairs.data" ] || [ "$(cat "$WEB/data.inputs" 2>/dev/null)" != "$inputs" ]; then
  late=(); for f in "$WEB"/fonts-late/*; do late+=("*/$(basename "$f")"); done
  (cd "$WEB" && /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py castle-pairs.data \
     --preload "$ROOT/assets@/assets" "generated@/generated" "fonts@/fonts" --exclude '*.stamp' "${late[@]}" \
     '*/resources/Picture_*.json' --js-output=castle-pairs-data.js >/dev/null)
  (cd "$WEB" && /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py castle-pairs-pictures.data \
     --preload "pictures-late/pictures@/generated/textures/pictures" "pictures-late/resources@/assets/resources" \
     --js-output=castle-pairs-pictures.js >/dev/null)
  (cd "$WEB" && /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py castle-pairs-fonts.data \
     --preload "fonts-late@/fonts" --js-output=castle-pairs-fonts.js >/dev/null)
  (cd "$WEB" && /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py castle-pairs-music.data \
     --preload "music@/generated/music" --js-output=castle-pairs-music.js >/dev/null)
  echo "$inputs" > "$WEB/data.inputs"
fi
rm -rf "$WEB/music" "$WEB/fonts-late" "$WEB/pictures-late"

SITE="$WEB/site"
rm -rf "$SITE"
mkdir -p "$SITE"
cp "$WEB/castle-pairs.js" "$WEB/castle-pairs.wasm" "$WEB/castle-pairs.data" "$WEB/castle-pairs-data.js" \
   "$WEB/castle-pairs-music.data" "$WEB/castle-pairs-music.js" "$WEB/castle-pairs-fonts.data" "$WEB/castle-pairs-fonts.js" \
   "$WEB/castle-pairs-pictures.data" "$WEB/castle-pairs-pictures.js" "$SITE/"
# A second pass of Debian's binaryen over what emscripten's own pass left: 13 kB less gzipped,
# the same frames.
wasm-opt -Oz "$SITE/castle-pairs.wasm" -o "$SITE/castle-pairs.wasm"
cp "$ROOT"/web/page.js "$ROOT"/web/manifest.webmanifest "$SITE/"
# The picture of the download fills by the bytes that come over the network: the page is
# told what each of the two big files weighs compressed.
gz() { gzip -9c "$1" | wc -c; }
sed -e "s|@WASM_GZ@|$(gz "$SITE/castle-pairs.wasm")|" -e "s|@DATA_GZ@|$(gz "$SITE/castle-pairs.data")|" \
    -e "s|@WASM_BYTES@|$(stat -c %s "$SITE/castle-pairs.wasm")|" "$ROOT/web/index.html" > "$SITE/index.html"
# The castle comes inside the page itself, so that it is drawn from the page's first bytes.
python3 - "$ROOT/web/castle.svg" "$SITE/index.html" <<'PY'
import sys, urllib.parse
svg = ' '.join(open(sys.argv[1], encoding='utf-8').read().split())
page = open(sys.argv[2], encoding='utf-8').read()
url = 'data:image/svg+xml,' + urllib.parse.quote(svg, safe=' =:/",.-')
open(sys.argv[2], 'w', encoding='utf-8').write(page.replace('@CASTLE@', url.replace('"', "'")))
PY

# Icons, drawn from the logo by the game's own SVG loader.
cmake --build "$NATIVE" --target pairs_svg2png >/dev/null
python3 "$ROOT/tools/web/make_icon.py" "$ROOT/assets/textures/logo_castle.svg" "$WEB/icon.svg"
for size in 192 512; do "$NATIVE/pairs_svg2png" "$WEB/icon.svg" "$SITE/icon-$size.png" "$size"; done

# The service worker, with the site's files and a name that changes with any of them. The
# voice packs are kept as they are fetched, not all at the first visit.
files=$(cd "$SITE" && ls | sort)
build=$( (cd "$SITE" && cat $files) | cat - "$WEB"/voices/*.pack | sha256sum | cut -c1-16)
cp -a "$WEB/voices" "$SITE/voices"
list=$(printf '"./"'; for f in $files; do printf ', "%s"' "$f"; done)
packs=$(python3 - "$WEB/voices" <<'PY'
import hashlib, json, pathlib, sys
packs = {p.stem: {"size": p.stat().st_size, "sha256": hashlib.sha256(p.read_bytes()).hexdigest()}
         for p in sorted(pathlib.Path(sys.argv[1]).glob("*.pack"))}
print(json.dumps(packs, separators=(",", ":")))
PY
)
sed -e "s|@BUILD@|$build|" -e "s|@FILES@|[$list]|" -e "s|@VOICES@|$packs|" "$ROOT/web/sw.js" > "$SITE/sw.js"
echo "Site ready in $SITE ($(( $(date +%s) - start )) s)"
