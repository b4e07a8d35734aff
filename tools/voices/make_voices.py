#!/usr/bin/env python3
"""Speaks every voiced text of the language files with espeak-ng and writes one clip per
language and key: OUT/CODE/KEY.ogg, Ogg Vorbis, mono, at espeak-ng's 22.05 kHz (an eighth of
the raw samples; the mixer converts a clip to its own format when it reads it).

Tuned for small children: slower than the default and a little higher. Each clip is trimmed
of leading and trailing silence, brought to one loudness (a little under the music) and faded
in and out over a few milliseconds so that it never clicks. A name that would take 2 seconds
or more is spoken again a little faster.

Clips are cached by text, voice and settings in CACHE (outside the build folder), so that a
rebuild or a second build folder never speaks the same text twice.

A text may be spelt differently for the voice (--spellings DIR holding CODE.json with the
same keys): the Japanese voice reads kana only, so a line with kanji is spoken from its kana.

Usage: make_voices.py OUT --lang-dir DIR [--lang-dir DIR ...] [--spellings DIR] --cache DIR [--jobs N]
"""

import argparse
import hashlib
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
from array import array
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import voicelib  # noqa: E402

# Bump when the processing changes: every cached clip is then made again.
PROCESSING = 4
SPEED = 125        # words per minute (espeak-ng speaks 175 by default)
PITCH = 62         # 0-99, default 50
VARIANT = "+f3"    # a softer, higher voice than the default
TARGET_RMS_DBFS = -21.0   # of the spoken part; the music sits a little above
PEAK_LIMIT_DBFS = -1.5  # lossy coding may lift a peak a little
PAD_SECONDS = 0.04
FADE_SECONDS = 0.008


def espeak_version():
    out = subprocess.run(["espeak-ng", "--version"], capture_output=True, text=True, check=True).stdout
    return out.strip()


def db_to_amp(db):
    return 32767.0 * 10 ** (db / 20)


def _scaled(data, gain):
    if voicelib.audioop:
        return voicelib.audioop.mul(data, 2, gain)
    a = array("h", data)
    return array("h", (max(-32767, min(32767, int(round(v * gain)))) for v in a)).tobytes()


def _resampled(data, rate):
    if rate == voicelib.RATE:
        return data
    if voicelib.audioop:
        return voicelib.audioop.ratecv(data, 2, 1, rate, voicelib.RATE, None)[0]
    a = array("h", data)
    n, step = len(a), rate / voicelib.RATE
    out = array("h")
    for j in range(int(n / step)):
        x = j * step
        i = int(x)
        b = a[i + 1] if i + 1 < n else a[i]
        out.append(int(round(a[i] + (b - a[i]) * (x - i))))
    return out.tobytes()


def process(mono, rate):
    """16-bit mono PCM at rate -> trimmed, levelled, faded, mono at RATE; b"" when silent."""
    top = voicelib.peak(mono)
    if top == 0:
        return b""
    threshold = max(200, top * 0.04)
    # Where speech starts and ends, to the nearest 5 ms.
    step = max(1, rate // 200) * 2
    blocks = [voicelib.peak(mono[i:i + step]) for i in range(0, len(mono), step)]
    first = next(i for i, b in enumerate(blocks) if b >= threshold)
    last = len(blocks) - 1 - next(i for i, b in enumerate(reversed(blocks)) if b >= threshold)
    pad = int(PAD_SECONDS * rate) * 2
    mono = mono[max(0, first * step - pad):min(len(mono), (last + 1) * step + pad)]
    # Loudness of the spoken part only: the pauses between words would lower it.
    frame = max(1, rate // 50) * 2
    energies = [voicelib.rms(mono[i:i + frame]) for i in range(0, len(mono), frame)]
    loud = [e for e in energies if e >= threshold * 0.5] or energies
    level = math.sqrt(sum(e * e for e in loud) / len(loud))
    gain = db_to_amp(TARGET_RMS_DBFS) / level if level > 0 else 1
    gain = min(gain, db_to_amp(PEAK_LIMIT_DBFS) / voicelib.peak(mono))
    out = array("h", _resampled(_scaled(mono, gain), rate))
    fade = min(len(out) // 2, max(1, int(FADE_SECONDS * voicelib.RATE)))
    for i in range(fade):
        k = i / fade
        out[i] = int(out[i] * k)
        out[-1 - i] = int(out[-1 - i] * k)
    return out.tobytes()


def speak(text, voice, speed):
    with tempfile.TemporaryDirectory() as d:
        wav = Path(d) / "say.wav"
        subprocess.run(["espeak-ng", "-v", voice + VARIANT, "-s", str(speed), "-p", str(PITCH), "-w", str(wav), text],
                       check=True, capture_output=True)
        rate, channels, _, data = voicelib.read_wav_bytes(wav)
    if channels != 1:
        data = array("h", array("h", data)[::channels]).tobytes()
    return rate, data


def make_clip(job):
    """One clip into the cache; returns (cache file, seconds, whether it was made now)."""
    text, voice, kind, cache_file = job
    cache_file = Path(cache_file)
    if cache_file.exists():
        return str(cache_file), None, False
    speed = SPEED
    for _ in range(4):
        rate, mono = speak(text, voice, speed)
        pcm = process(mono, rate)
        seconds = len(pcm) / 2 / voicelib.CHANNELS / voicelib.RATE
        if kind != "name" or seconds < voicelib.NAME_MAX_SECONDS - 0.1:
            break
        speed = int(speed * 1.2)
    voicelib.write_ogg(cache_file, pcm)
    return str(cache_file), seconds, True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--lang-dir", action="append", required=True)
    ap.add_argument("--spellings", action="append", default=[])
    ap.add_argument("--cache", required=True)
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    ap.add_argument("--stamp")
    args = ap.parse_args()

    for tool in ("espeak-ng", "oggenc"):
        if not shutil.which(tool):
            print(f"{tool} is missing: run scripts/setup.sh", file=sys.stderr)
            return 1
    started = time.monotonic()
    version = espeak_version()
    keys = voicelib.spoken_keys(args.lang_dir)
    texts = voicelib.load_texts(args.lang_dir, args.spellings)
    cache = Path(args.cache)
    cache.mkdir(parents=True, exist_ok=True)
    jobs, targets, problems = [], [], []
    for code in voicelib.VOICE_LANGUAGES:
        lang = texts.get(code)
        if lang is None:
            problems.append(f"{code}: no language file with its texts")
            continue
        voice = voicelib.espeak_voice(code)
        for key in keys:
            text = lang.get(key, "").strip()
            if not text:
                problems.append(f"{code}: no text for {key}")
                continue
            kind = voicelib.spoken_kind(key)
            digest = hashlib.sha256(json.dumps(
                [PROCESSING, version, voice, VARIANT, SPEED, PITCH, voicelib.OGG_QUALITY, kind, text],
                ensure_ascii=False).encode()).hexdigest()
            cache_file = cache / digest[:2] / f"{digest}{voicelib.EXTENSION}"
            jobs.append((text, voice, kind, str(cache_file)))
            targets.append(voicelib.clip_path(args.out, code, key))
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1

    made = 0
    with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for (cache_file, _, fresh), target in zip(pool.map(make_clip, jobs, chunksize=8), targets):
            made += fresh
            target.parent.mkdir(parents=True, exist_ok=True)
            tmp = target.with_suffix(".tmp")
            shutil.copyfile(cache_file, tmp)
            tmp.replace(target)
    # What an earlier run left that is no clip now (raw clips from before they were
    # compressed, keys gone from the language files) would be packed with the game.
    wanted = {str(t) for t in targets}
    for old in Path(args.out).glob("*/*"):
        if old.is_file() and str(old) not in wanted:
            old.unlink()
    elapsed = time.monotonic() - started
    print(f"voices: {len(targets)} clips in {len(texts)} languages, {made} spoken now, "
          f"{len(targets) - made} from the cache ({cache}), {elapsed:.1f} s")
    if args.stamp:
        Path(args.stamp).write_text(f"{len(targets)}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
