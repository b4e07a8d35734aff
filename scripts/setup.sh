#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, test and run. As root it installs
# directly, otherwise through sudo; failing both it prints the exact command and stops.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libvorbis-dev
  # Right-to-left lines in their order; the text tests shape with HarfBuzz directly.
  libfribidi-dev libharfbuzz-dev libfreetype-dev
  fonts-sil-andika fonts-noto-core fonts-droid-fallback fonts-wqy-microhei
  nodejs npm python3
  espeak-ng vorbis-tools librsvg2-bin
  # The desktop package and its checks.
  help2man desktop-file-utils appstream lintian
  # The installed copy's folder checks: a user database of the test's own (no real home touched).
  libnss-wrapper
  # The browser build and its test: compiler, headless browser, font cutting.
  emscripten chromium fonttools binaryen
)
# `setup.sh --measure`: also what the timed runs in a real window need (make measure-software).
if [ "${1:-}" = "--measure" ]; then
  PACKAGES+=(xvfb xauth)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The machine may bring node and npm from elsewhere; they serve as well.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}"); missing=("${missing[@]/npm}")
fi
filtered=()
for p in "${missing[@]}"; do [ -n "$p" ] && filtered+=("$p"); done
missing=("${filtered[@]+"${filtered[@]}"}")

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo DEBIAN_FRONTEND=noninteractive apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
else
  echo "Some packages are missing and this user cannot install them. Please run:" >&2
  echo "  sudo apt-get update && sudo ${cmd[*]}" >&2
  exit 1
fi
