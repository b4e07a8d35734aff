#!/usr/bin/env python3
"""Checks the generated voice clips: one for every voice language and every spoken key,
each Ogg Vorbis in the generator's format (22.05 kHz mono), not silent, not clipped once
decoded (peak under 0 dBFS), and a picture's name shorter than 2 seconds. Every language with a
language file must be a voice language. And every text, as the voice is given it, is run through
espeak-ng's phoneme output for its voice: a voice that cannot read a word switches to another
language for it, which shows as a "(xx)" marker, and the word comes out as, say, English
nonsense. Prints every problem and exits with 1, or prints a summary and exits with 0.

With --assets, every voiceover component of the scenes and templates there must name a clip of
its own language for every voice language (a field forgotten is a language that stays silent).

Usage: check_voices.py VOICES_DIR --lang-dir DIR [--lang-dir DIR ...] [--spellings DIR] [--assets DIR]
"""

import argparse
import json
import math
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import voicelib  # noqa: E402

SILENT_RMS_DBFS = -45.0


def dbfs(v):
    return 20 * math.log10(v / 32767) if v > 0 else float("-inf")


def check_clip(path, kind):
    """(problems, seconds, peak dBFS)."""
    try:
        rate, channels, bits, data = voicelib.read_ogg(path)
    except (OSError, ValueError) as err:
        return [f"{path}: {err}"], 0, 0
    problems = []
    if (rate, channels) != (voicelib.RATE, voicelib.CHANNELS):
        problems.append(f"{path}: {rate} Hz, {channels} channels; the clips are {voicelib.RATE} Hz, {voicelib.CHANNELS}")
    seconds = len(data) / 2 / max(1, channels) / max(1, rate)
    peak = voicelib.peak(data)
    rms = voicelib.rms(data)
    if dbfs(rms) < SILENT_RMS_DBFS:
        problems.append(f"{path}: silent (RMS {dbfs(rms):.1f} dBFS)")
    if peak >= 32767:
        problems.append(f"{path}: clipped (peak at full scale)")
    if kind == "name" and seconds >= voicelib.NAME_MAX_SECONDS:
        problems.append(f"{path}: a name of {seconds:.2f} s; names must stay under {voicelib.NAME_MAX_SECONDS} s")
    return problems, seconds, dbfs(peak)


SWITCH = re.compile(r"\(([a-z]{2,3}(?:-[a-z0-9]+)*)\)")


def phonemes(voice, text):
    return subprocess.run(["espeak-ng", "-q", "--ipa", "-v", voice], input=text, capture_output=True, text=True,
                          check=True).stdout


def language_switches(voice, texts):
    """{key: [languages switched to]} for the texts ({key: text}) that the voice cannot read
    in its own language. All the texts go through one run; only a language with a switch is
    run again text by text, to name them."""
    if not SWITCH.search(phonemes(voice, "\n\n".join(texts.values()))):
        return {}
    found = {}
    for key, text in texts.items():
        langs = sorted(set(SWITCH.findall(phonemes(voice, text))))
        if langs:
            found[key] = langs
    return found


def check_words(texts):
    """Problems for every text of {code: {key: text}} that its voice does not read as its language."""
    problems = []
    with ThreadPoolExecutor(max_workers=4) as pool:
        runs = {code: pool.submit(language_switches, voicelib.espeak_voice(code), t) for code, t in texts.items()}
        for code, run in runs.items():
            for key, langs in run.result().items():
                problems.append(f"{code}/{key}: the {voicelib.espeak_voice(code)} voice switches to "
                                f"{', '.join(langs)} for {texts[code][key]!r}")
    return problems


VOICE_COMPONENTS = ("LocalizedVoiceover", "LocalizedRandomVoiceover")


def check_components(assets_dir, voices_dir):
    """Problems of the voiceover components in the scene and template files under assets_dir."""
    problems = []
    for path in sorted(Path(assets_dir).rglob("*.json")):
        try:
            data = json.loads(path.read_text(encoding="utf-8"))
        except ValueError:
            continue
        stack = list(data.get("objects", [])) if isinstance(data, dict) else []
        while stack:
            obj = stack.pop()
            stack += obj.get("children", [])
            for comp in obj.get("components", []):
                if comp.get("type") not in VOICE_COMPONENTS:
                    continue
                fields = comp.get("fields", {})
                where = f"{path.name}: {obj.get('name', '?')}"
                for code in voicelib.VOICE_LANGUAGES:
                    value = fields.get(code)
                    clips = value if isinstance(value, list) else [value]
                    assets = [c.get("asset", "") for c in clips if isinstance(c, dict)]
                    if not assets:
                        problems.append(f"{where}: no {code} clip")
                    for a in assets:
                        if not a.startswith(f"voices/{code}/"):
                            problems.append(f"{where}: {code} says {a}")
                        elif not (Path(voices_dir) / a[len("voices/"):]).exists():
                            problems.append(f"{where}: {a} is not made")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("voices")
    ap.add_argument("--lang-dir", action="append", required=True)
    ap.add_argument("--spellings", action="append", default=[])
    ap.add_argument("--assets")
    args = ap.parse_args()
    keys = voicelib.spoken_keys(args.lang_dir)
    problems = []
    if not keys:
        problems.append("no spoken keys in EN.json")
    for code in voicelib.language_codes(args.lang_dir):
        if code not in voicelib.VOICE_LANGUAGES:
            problems.append(f"{code}: a language file but no voice")
    texts = voicelib.load_texts(args.lang_dir, args.spellings)
    problems += check_words(texts)
    if args.assets:
        problems += check_components(args.assets, args.voices)
    longest = {}
    loudest = float("-inf")
    count = 0
    size = 0
    for code in voicelib.VOICE_LANGUAGES:
        for key in keys:
            path = voicelib.clip_path(args.voices, code, key)
            kind = voicelib.spoken_kind(key)
            if not path.exists():
                problems.append(f"{path}: missing")
                continue
            p, seconds, peak = check_clip(path, kind)
            problems += p
            count += 1
            size += path.stat().st_size
            longest[kind] = max(longest.get(kind, 0), seconds)
            loudest = max(loudest, peak)
    if problems:
        print("\n".join(problems))
        print(f"{len(problems)} problem(s) in the voice clips")
        return 1
    kinds = ", ".join(f"longest {k} {s:.2f} s" for k, s in sorted(longest.items()))
    print(f"{count} voice clips in {len(voicelib.VOICE_LANGUAGES)} languages are fine, every word read in its "
          f"voice's own language: {kinds}; "
          f"highest peak {loudest:.1f} dBFS; {size / 1e6:.1f} MB in all")
    return 0


if __name__ == "__main__":
    sys.exit(main())
