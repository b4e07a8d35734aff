#!/usr/bin/env bash
# Installs the package into a bare Debian 12 root (essential packages and apt, nothing else),
# plays one frame from it, removes it and checks that nothing of it is left. Needs root.
# Usage: tools/package/clean_root_test.sh path/to/castle-pairs_VERSION_ARCH.deb
# The root is made once with mmdebstrap from the machine's mirror and kept in
# ${CASTLE_PAIRS_ROOT_CACHE:-~/.cache/castle-pairs-root}.
set -eu
deb=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
cache=${CASTLE_PAIRS_ROOT_CACHE:-$HOME/.cache/castle-pairs-root}
mirror=${DEBIAN_MIRROR:-$(grep -hoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/* 2>/dev/null \
  | head -1 | awk '{print $2}')}
mirror=${mirror:-http://deb.debian.org/debian}
mkdir -p "$cache"
if [ ! -d "$cache/bookworm/usr" ]; then
  command -v mmdebstrap >/dev/null || { echo "mmdebstrap is needed: apt-get install mmdebstrap"; exit 1; }
  rm -rf "$cache/bookworm.part"
  mmdebstrap --variant=apt --format=directory bookworm "$cache/bookworm.part" "$mirror"
  mv "$cache/bookworm.part" "$cache/bookworm"
fi
root=$(mktemp -d)
cleanup() {
  for m in proc dev; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
cp -a "$cache/bookworm/." "$root/"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root "$@"; }
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")"
in_root castle-pairs --version
in_root env SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0 \
  castle-pairs --frames 1 --window 640x400 --screenshot /tmp/shot.png --seed 1
colours=$(python3 "$here/../../tests/app/png_colours.py" "$root/tmp/shot.png")
[ "$colours" -gt 20 ] || { echo "FAIL: the screenshot looks blank ($colours colours)"; exit 1; }
owned=$(in_root dpkg -L castle-pairs)
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq castle-pairs
in_root env DEBIAN_FRONTEND=noninteractive apt-get autoremove --purge -y -qq
# Every file the package brought must be gone, and nothing named after the game may be left
# outside the player's own home (preferences stay there, as they should) and the logs.
left=$(for f in $owned; do if [ -f "$root$f" ] || [ -L "$root$f" ]; then echo "$f"; fi; done)
[ -z "$left" ] || { echo "FAIL: files of the package left after removal:"; echo "$left" | head -20; exit 1; }
named=$(cd "$root" && find . -xdev -path ./proc -prune -o -path ./root -prune -o -path ./tmp -prune -o -path ./var/log -prune \
  -o -path ./var/cache/apt -prune -o -name '*castle-pairs*' -print | head)
[ -z "$named" ] || { echo "FAIL: left after removal: $named"; exit 1; }
echo "clean root: installed, ran ($colours colours in the frame), removed, nothing left"
