#!/usr/bin/python3
"""Cuts the game's fonts down to the characters its language files use, for the browser build.

Usage: subset_fonts.py LANG_DIR OUT_DIR [--text-of FILE]... FONT...
--text-of adds every character of FILE: the language names, which the game shows in their own
scripts, live in the language catalogue's source. Every font keeps its shaping tables, so Thai, Devanagari and Arabic are still laid out correctly.
Runs with Debian's python3 (fonttools).
"""
import json
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def characters(lang_dir):
    # Printable ASCII always: digits of the timer and the grown-ups' sums, and any label
    # that is not in a language file.
    chars = set(range(0x20, 0x7F)) | {0xA0, 0x2026, 0x2013, 0x2014, 0x2019, 0x201C, 0x201D, 0xD7}
    # The joiners and direction marks, which steer Persian joining and mixed-direction lines.
    chars |= {0x200C, 0x200D, 0x200E, 0x200F}
    for name in sorted(os.listdir(lang_dir)):
        if name.endswith('.json'):
            with open(os.path.join(lang_dir, name), encoding='utf-8') as f:
                for s in strings(json.load(f)):
                    chars.update(ord(c) for c in s)
    return chars


def main():
    lang_dir, out_dir, rest = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = characters(lang_dir)
    fonts = []
    while rest:
        if rest[0] == '--text-of' and len(rest) > 1:
            with open(rest[1], encoding='utf-8') as f:
                chars.update(ord(c) for c in f.read() if ord(c) >= 0x20)
            rest = rest[2:]
        else:
            fonts.append(rest.pop(0))
    os.makedirs(out_dir, exist_ok=True)
    options = subset.Options()
    options.layout_features = ['*']  # shaping (Thai, Devanagari) needs them all
    options.name_IDs = ['*']
    options.notdef_outline = True
    options.glyph_names = False
    options.hinting = False  # drawn large and smoothed; hints only cost bytes
    for path in fonts:
        if not os.path.exists(path):
            print(f'subset_fonts: {path} is missing', file=sys.stderr)
            return 1
        font = TTCollection(path)[0] if path.endswith('.ttc') else TTFont(path)
        sub = subset.Subsetter(options)
        sub.populate(unicodes=chars)
        sub.subset(font)
        out = os.path.join(out_dir, os.path.basename(path))
        font.save(out)
        print(f'  {os.path.basename(path)}: {os.path.getsize(path)} -> {os.path.getsize(out)} bytes')
    return 0


if __name__ == '__main__':
    sys.exit(main())
