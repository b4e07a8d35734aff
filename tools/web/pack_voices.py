#!/usr/bin/env python3
"""Packs the spoken clips for the browser, one file per language (OUT/CODE.pack), which the page
fetches when that language is first chosen: all 45 languages together would be more than the
rest of the game. Layout: a 4-byte little-endian length, that many bytes of JSON listing
[file name, size] in order, then the files one after another.

Usage: pack_voices.py VOICES_DIR OUT_DIR
"""

import json
import re
import struct
import sys
from pathlib import Path

NAME = re.compile(r"^[A-Z0-9_]+\.ogg$")


def pack(lang_dir):
    files = sorted(p for p in lang_dir.iterdir() if p.is_file() and NAME.match(p.name))
    index = json.dumps([[p.name, p.stat().st_size] for p in files], separators=(",", ":")).encode()
    return struct.pack("<I", len(index)) + index + b"".join(p.read_bytes() for p in files), len(files)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    voices, out = Path(sys.argv[1]), Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    languages = sorted(d for d in voices.iterdir() if d.is_dir() and re.match(r"^[A-Z_]{2,8}$", d.name))
    total = 0
    for d in languages:
        data, count = pack(d)
        if count:
            (out / f"{d.name}.pack").write_bytes(data)
            total += len(data)
    print(f"voices: {len(languages)} languages packed for the browser, {total / 1e6:.1f} MB in all")
    return 0 if languages else 1


if __name__ == "__main__":
    sys.exit(main())
