#!/usr/bin/env python3
"""Checks the game's language files in assets/lang.

Every file must be UTF-8 JSON holding one object of string keys to non-empty
string values, written in precomposed Unicode (NFC), with exactly the keys of
EN.json, and every character of its texts must be in one of the fonts the game
draws text with (the font chain named in the SDL backend's text code). Prints
every problem found and exits with 1, or prints how many files are fine and
exits with 0.

Usage: tools/check_lang.py [LANG_DIR]   (default: assets/lang beside tools/)
"""

import json
import os
import re
import sys
import unicodedata
from pathlib import Path

try:
    from fontTools.ttLib import TTCollection, TTFont
except ImportError:  # Debian's python3 has it (python3-fonttools); another python3 may not
    if Path("/usr/bin/python3").exists() and Path(sys.executable).resolve() != Path("/usr/bin/python3").resolve():
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    TTFont = None

REFERENCE = "EN"
ROOT = Path(__file__).resolve().parent.parent
FONT_SOURCE = ROOT / "src" / "platform" / "backends" / "sdl" / "SdlText.cpp"


class DuplicateKey(ValueError):
    pass


def _object_without_duplicates(pairs):
    result = {}
    for key, value in pairs:
        if key in result:
            raise DuplicateKey(key)
        result[key] = value
    return result


def load_language_file(path):
    """Returns (dict or None, list of problems) for one language file."""
    problems = []
    raw = path.read_bytes()
    if raw.startswith(b"\xef\xbb\xbf"):
        return None, ["starts with a byte order mark; save as UTF-8 without BOM"]
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as err:
        return None, [f"not valid UTF-8 at byte {err.start}"]
    try:
        data = json.loads(text, object_pairs_hook=_object_without_duplicates)
    except DuplicateKey as err:
        return None, [f"key {err.args[0]!r} appears more than once"]
    except json.JSONDecodeError as err:
        return None, [f"not valid JSON: {err.msg} (line {err.lineno}, column {err.colno})"]
    if not isinstance(data, dict):
        return None, [f"top level is of type {type(data).__name__}, not an object"]

    for key, value in data.items():
        if not unicodedata.is_normalized("NFC", key):
            problems.append(f"key {key!r} is not NFC-normalised")
        if not isinstance(value, str):
            problems.append(f"{key}: value is of type {type(value).__name__}, not a string")
            continue
        if not value.strip():
            problems.append(f"{key}: value is empty")
        elif not unicodedata.is_normalized("NFC", value):
            problems.append(f"{key}: value is not NFC-normalised")
    return data, problems


def font_files(source=FONT_SOURCE):
    """The font files the game's text code names, in its order: folders assigned to names
    ("andika = "/usr/share/fonts/truetype/andika/"") joined with the file names added to them,
    and whole paths."""
    text = source.read_text(encoding="utf-8")
    folders = dict(re.findall(r'(\w+)\s*=\s*"(/usr/share/fonts/[^"]*/)"', text))
    files = []
    for folder, name in re.findall(r'\b(\w+)\s*\+\s*"([^"/]+\.tt[fc])"', text):
        if folder in folders:
            files.append(Path(folders[folder]) / name)
    files += [Path(p) for p in re.findall(r'"(/usr/share/fonts/[^"]+\.tt[fc])"', text)]
    return list(dict.fromkeys(files))


def font_characters(paths):
    """(set of code points some font maps, list of problems)."""
    if TTFont is None:
        return None, ["fontTools is missing (Debian: python3-fonttools); the glyphs were not checked"]
    chars, problems = set(), []
    if not paths:
        problems.append(f"{FONT_SOURCE.name}: names no font files")
    for path in paths:
        if not path.exists():
            problems.append(f"{path}: a font the game names is not installed")
            continue
        if path.suffix == ".ttc":
            collection = TTCollection(str(path))
            chars.update(collection[0].getBestCmap() or {})
            collection.close()
        else:
            with TTFont(str(path), lazy=True) as font:
                chars.update(font.getBestCmap() or {})
    return chars, problems


def undrawable(text, drawable):
    """The characters of text that no font has, leaving out those that draw nothing anyway
    (controls and invisible format characters such as the joiners)."""
    out = []
    for c in text:
        if ord(c) in drawable or unicodedata.category(c) in ("Cc", "Cf") or c in out:
            continue
        out.append(c)
    return out


def check_directory(lang_dir, fonts=None):
    """Returns (number of files, list of 'FILE: problem' lines). fonts: the font files whose
    characters every text must keep to (default: the game's own)."""
    problems = []
    files = sorted(lang_dir.glob("*.json"))
    if not files:
        return 0, [f"{lang_dir}: no language files found"]

    loaded = {}
    for path in files:
        data, file_problems = load_language_file(path)
        problems.extend(f"{path.name}: {p}" for p in file_problems)
        if data is not None:
            loaded[path.stem] = data

    drawable, font_problems = font_characters(font_files() if fonts is None else fonts)
    problems.extend(font_problems)
    if drawable is not None:
        for code, data in sorted(loaded.items()):
            for key, value in data.items():
                if not isinstance(value, str):
                    continue
                missing = undrawable(value, drawable)
                if missing:
                    shown = " ".join(f"U+{ord(c):04X} ({c})" for c in missing)
                    problems.append(f"{code}.json: {key}: {shown} in none of the game's fonts")

    reference = loaded.get(REFERENCE)
    if reference is None:
        if not (lang_dir / f"{REFERENCE}.json").exists():
            problems.append(f"{REFERENCE}.json: missing; it defines the key set")
        return len(files), problems

    expected = set(reference)
    for code, data in sorted(loaded.items()):
        keys = set(data)
        for key in sorted(expected - keys):
            problems.append(f"{code}.json: missing key {key}")
        for key in sorted(keys - expected):
            problems.append(f"{code}.json: key {key} is not in {REFERENCE}.json")
    return len(files), problems


def main(argv):
    if len(argv) > 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    default_dir = Path(__file__).resolve().parent.parent / "assets" / "lang"
    lang_dir = Path(argv[1]) if len(argv) == 2 else default_dir
    if not lang_dir.is_dir():
        print(f"{lang_dir}: not a directory")
        return 1

    count, problems = check_directory(lang_dir)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s) in {lang_dir}")
        return 1
    print(f"{count} language files OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
