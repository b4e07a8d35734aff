#!/usr/bin/env python3
"""Checks the game's language files in assets/lang.

Every file must be UTF-8 JSON holding one object of string keys to non-empty
string values, written in precomposed Unicode (NFC), with exactly the keys of
EN.json. Prints every problem found and exits with 1, or prints how many files
are fine and exits with 0.

Usage: tools/check_lang.py [LANG_DIR]   (default: assets/lang beside tools/)
"""

import json
import sys
import unicodedata
from pathlib import Path

REFERENCE = "EN"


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


def check_directory(lang_dir):
    """Returns (number of files, list of 'FILE: problem' lines)."""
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
