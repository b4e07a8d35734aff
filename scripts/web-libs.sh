#!/usr/bin/env bash
# Builds the C libraries of the browser build (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, freetype,
# HarfBuzz, FriBidi, pugixml) to WebAssembly from Debian's source packages. Emscripten's own ports would
# download from the internet, so they are not used. The result is cached outside the build folder
# (CASTLE_PAIRS_WEB_CACHE, default ~/.cache/castle-pairs-web); a second run finds it and returns.
set -euo pipefail

HERE="$(cd "$(dirname "$0")" && pwd)"
CACHE="${CASTLE_PAIRS_WEB_CACHE:-$HOME/.cache/castle-pairs-web}"
JOBS="${JOBS:-$(nproc)}"
# Bump when the recipe below changes, so that an old cache is brought up to date. Each library
# has its own stamp too (bump its number in the cmake_build line to rebuild just that one).
RECIPE=6
PREFIX="$CACHE/prefix"
STAMP="$PREFIX/.built-$RECIPE"
if [ -f "$STAMP" ]; then
  exit 0
fi
# One builder at a time: two builds bringing the same cache up to date would write the same
# files. The second waits, then finds the work done.
mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9
if [ -f "$STAMP" ]; then
  exit 0
fi

export NODE_PATH=/usr/share/nodejs
SRC="$CACHE/src"
BUILD="$CACHE/build"
APT="$CACHE/apt"
mkdir -p "$SRC" "$BUILD" "$APT/lists/partial" "$APT/cache/archives/partial" "$PREFIX"

# zlib from the release itself: the security mirror lists a newer zlib source it does not hold.
PACKAGES=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype harfbuzz fribidi pugixml zlib/bookworm)

# Debian's source packages, through a private source list so that the machine's own apt set-up
# is left alone.
fetch_sources() {
  local list="$APT/sources.list"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$APT/debian-src.sources"
  local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$APT/parts"
              -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache")
  mkdir -p "$APT/parts"; cp "$APT/debian-src.sources" "$APT/parts/debian-src.sources"
  : > "$list"
  [ "$(id -u)" -eq 0 ] && opts+=(-o APT::Sandbox::User=root)
  apt-get "${opts[@]}" update -qq
  (cd "$SRC" && apt-get "${opts[@]}" source --download-only -qq "${PACKAGES[@]}")
}

unpack() {  # unpack NAME-PREFIX -> echoes the unpacked folder
  local pkg="$1" tarball dir
  tarball=$(ls "$SRC"/${pkg}_*.orig.tar.* | head -1)
  dir="$BUILD/src-$pkg"
  if [ ! -d "$dir" ]; then
    mkdir -p "$dir"
    tar -xf "$tarball" -C "$dir" --strip-components=1
  fi
  echo "$dir"
}

cmake_build() {  # cmake_build NAME SOURCE-PACKAGE [cmake args...]
  local name="$1" src; shift
  [ -f "$PREFIX/.built-$name" ] && { shift; return 0; }
  src="$(unpack "$1")"; shift
  local b="$BUILD/$name"
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" "$@" > "$b.log" 2>&1 || { tail -40 "$b.log"; return 1; }
  cmake --build "$b" -j "$JOBS" >> "$b.log" 2>&1 || { tail -40 "$b.log"; return 1; }
  cmake --install "$b" >> "$b.log" 2>&1 || { tail -40 "$b.log"; return 1; }
  touch "$PREFIX/.built-$name"
  echo "  built $name"
}

have_all=1
for p in "${PACKAGES[@]}"; do ls "$SRC/${p%/*}"_*.orig.tar.* >/dev/null 2>&1 || have_all=0; done
if [ "$have_all" = 0 ]; then
  echo "Fetching Debian source packages: ${PACKAGES[*]}"
  fetch_sources
fi

echo "Building the browser libraries into $PREFIX"
# First, as freetype uses it too (its own copy would clash at link time). The screenshots'
# PNG writer needs it. Its own CMake files want a shared library; it is small
# enough to compile directly.
if [ ! -f "$PREFIX/.built-zlib" ]; then
  z="$(unpack zlib)"
  mkdir -p "$BUILD/zlib" "$PREFIX/lib" "$PREFIX/include"
  (cd "$BUILD/zlib" && for f in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
     emcc -O2 -c "$z/$f.c" -o "$f.o" || exit 1
   done && emar rcs "$PREFIX/lib/libz.a" ./*.o) > "$BUILD/zlib.log" 2>&1 || { tail -20 "$BUILD/zlib.log"; exit 1; }
  cp "$z/zlib.h" "$z/zconf.h" "$PREFIX/include/"
  touch "$PREFIX/.built-zlib"
  echo "  built zlib"
fi

cmake_build SDL2 libsdl2 -C "$HERE/sdl2-emscripten-checks.cmake" \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

cmake_build freetype-2 freetype -DFT_DISABLE_ZLIB=OFF -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$PREFIX/include" -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

cmake_build harfbuzz harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF \
  -DHB_BUILD_TESTS=OFF -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
  -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"

cmake_build SDL2_image libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SVG=ON

cmake_build SDL2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF

cmake_build SDL2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
  -DSDL2TTF_HARFBUZZ=ON -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
  -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
  -Dharfbuzz_DIR="$PREFIX/lib/cmake/harfbuzz"

cmake_build pugixml pugixml -DPUGIXML_BUILD_TESTS=OFF

# The bidirectional algorithm for right-to-left text. Its release builds with autotools; its
# config.sub does not know emscripten, so it is told of a 32-bit host like wasm32. Only the
# library is built, with the tables that come generated in the release.
if [ ! -f "$PREFIX/.built-fribidi" ]; then
  f="$(unpack fribidi)"
  (cd "$f" && emconfigure ./configure --host=i686-pc-linux-gnu --disable-shared --enable-static \
     --prefix="$PREFIX" && emmake make -C lib -j "$JOBS" install) > "$BUILD/fribidi.log" 2>&1 \
    || { tail -40 "$BUILD/fribidi.log"; exit 1; }
  touch "$PREFIX/.built-fribidi"
  echo "  built fribidi"
fi


# nlohmann/json is header-only; the Debian package's header serves the browser build as well.
mkdir -p "$PREFIX/include"
cp -r /usr/include/nlohmann "$PREFIX/include/"

rm -rf "$BUILD"   # only the installed libraries and the source tarballs are kept
touch "$STAMP"
echo "Browser libraries ready in $PREFIX"
