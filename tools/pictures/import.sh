#!/bin/sh
# Copies the card pictures listed in pictures.txt from the pinned npm package
# @twemoji/svg into OUTDIR/textures/pictures/NAME.svg.
#
#   usage: tools/pictures/import.sh OUTDIR [LIST FOLDER]
#
# With LIST and FOLDER, the pictures of that list go to OUTDIR/textures/FOLDER instead
# (icons.txt: the players' faces and the other small pictures of the game screens).
#
# Runs `npm ci` here first when node_modules is missing or does not match
# package-lock.json (needs node, npm and the npm registry). Safe to run again:
# the result is the same, and pictures no longer listed are removed from
# OUTDIR/textures/pictures.
#
# Twemoji graphics by Twitter, Inc and other contributors, licensed under
# CC-BY 4.0, https://creativecommons.org/licenses/by/4.0/

set -eu

die() {
    printf 'import.sh: error: %s\n' "$*" >&2
    exit 1
}

if { [ "$#" -ne 1 ] && [ "$#" -ne 3 ]; } || [ -z "$1" ]; then
    printf 'usage: %s OUTDIR [LIST FOLDER]\n' "$0" >&2
    exit 2
fi
outdir=$1
folder=${3:-pictures}
case $folder in
    *[!a-z0-9_]* | '') die "bad folder name '$folder' (use a-z, 0-9, _)" ;;
esac

# Directory of this script, whatever the current directory is.
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd -P) ||
    die "cannot find the directory of $0"
list=${2:-"$here/pictures.txt"}
pkgdir="$here/node_modules/@twemoji/svg"

[ -f "$list" ] || die "missing list of pictures: $list"
[ -f "$here/package-lock.json" ] || die "missing $here/package-lock.json"

command -v node >/dev/null 2>&1 || die "node is not installed (needed to check and install the pictures)"
command -v npm >/dev/null 2>&1 || die "npm is not installed (needed to install the pictures)"

# Prints "ok" when node_modules holds exactly what package-lock.json pins.
deps_status() {
    node -e '
        const fs = require("fs"), path = require("path");
        const dir = process.argv[1];
        try {
            const lock = JSON.parse(fs.readFileSync(path.join(dir, "package-lock.json"), "utf8"));
            const want = lock.packages["node_modules/@twemoji/svg"].version;
            const have = JSON.parse(fs.readFileSync(path.join(dir,
                "node_modules/@twemoji/svg/package.json"), "utf8")).version;
            console.log(want && want === have ? "ok" : "stale");
        } catch (e) {
            console.log("missing");
        }
    ' "$here"
}

# The card pictures and the icons are imported by two build steps that may run at once:
# one npm ci at a time, and the second finds the first one's work done.
exec 8>"$here/.npm-ci.lock"
flock 8
status=$(deps_status)
if [ "$status" != ok ]; then
    printf 'import.sh: node_modules is %s, running npm ci in %s\n' "$status" "$here" >&2
    (cd "$here" && npm ci --no-audit --no-fund) ||
        die "npm ci failed in $here (is the npm registry reachable?)"
    [ "$(deps_status)" = ok ] ||
        die "npm ci finished but $pkgdir still does not match package-lock.json"
fi
flock -u 8

# First pass: read and check the whole list before anything is copied.
cr=$(printf '\r')
names=' '
pairs=''
missing=''
count=0
lineno=0
while IFS= read -r line || [ -n "$line" ]; do
    lineno=$((lineno + 1))
    line=${line%"$cr"}
    # Split on blanks (no globbing); skip blank lines and comments.
    set -f
    # shellcheck disable=SC2086
    set -- $line
    set +f
    [ "$#" -gt 0 ] || continue
    case $1 in '#'*) continue ;; esac
    [ "$#" -eq 2 ] || die "$list:$lineno: expected 'NAME FILE', got: $line"
    name=$1
    file=$2
    case $name in
        *[!a-z0-9_]* | '') die "$list:$lineno: bad name '$name' (use a-z, 0-9, _)" ;;
    esac
    stem=${file%.svg}
    case $file:$stem in
        *.svg:[0-9a-f]*) ;;
        *) die "$list:$lineno: bad file name '$file' (expected e.g. 1f436.svg)" ;;
    esac
    case $stem in
        *[!0-9a-f-]*) die "$list:$lineno: bad file name '$file' (expected e.g. 1f436.svg)" ;;
    esac
    case $names in *" $name "*) die "$list:$lineno: name '$name' is listed twice" ;; esac
    names="$names$name "
    if [ ! -f "$pkgdir/$file" ]; then
        missing="$missing
  $list:$lineno: $name -> $file"
    fi
    pairs="$pairs$name $file
"
    count=$((count + 1))
done <"$list"

[ -z "$missing" ] || die "these pictures are not in @twemoji/svg ($pkgdir):$missing"
[ "$count" -gt 0 ] || die "$list lists no pictures"

# Second pass: copy.
dest="$outdir/textures/$folder"
mkdir -p -- "$dest" || die "cannot create $dest"

printf '%s' "$pairs" | while read -r name file; do
    tmp="$dest/.$name.svg.tmp"
    cp -- "$pkgdir/$file" "$tmp" || die "cannot copy $file to $dest"
    mv -f -- "$tmp" "$dest/$name.svg" || die "cannot write $dest/$name.svg"
done

# Remove pictures that are no longer listed, so the result depends only on the list.
for f in "$dest"/*.svg; do
    [ -e "$f" ] || continue
    base=${f##*/}
    base=${base%.svg}
    case $names in
        *" $base "*) ;;
        *)
            rm -f -- "$f"
            printf 'import.sh: removed %s (not in %s)\n' "$f" "${list##*/}" >&2
            ;;
    esac
done

printf 'import.sh: %d pictures in %s\n' "$count" "$dest"
