"""Shared by the voice generator and its check: which languages speak, which keys they say,
how each of our codes maps to a synthesiser voice, and reading and writing our WAV files."""

import json
import struct
from pathlib import Path

# The languages the game has a recording place for, in the game's order.
VOICE_LANGUAGES = [
    "EN", "RU", "DE", "FR", "ES", "PT", "ZH", "JA", "KO", "AR", "NL", "IT", "SV", "HI", "UK", "BE", "NO", "FI",
    "DA", "TR", "PL", "RO", "HU", "CS", "IN", "MS", "FA", "HE", "EL", "TH", "BG", "ET", "LA", "LT", "SH", "UR",
]

# Our code -> espeak-ng voice, where the two differ.
ESPEAK_VOICE = {"EN": "en-us", "ZH": "cmn", "NO": "nb", "IN": "id", "SH": "sr", "FR": "fr-fr", "ES": "es", "PT": "pt"}

# Keys that are spoken, by prefix, and what they are.
SPOKEN_PREFIXES = {"STR_PICTURE_": "name", "STR_PRAISE_": "praise", "STR_STORY_": "story"}
NAME_MAX_SECONDS = 2.0

RATE = 44100
CHANNELS = 2


def espeak_voice(code):
    return ESPEAK_VOICE.get(code, code.lower())


def spoken_kind(key):
    for prefix, kind in SPOKEN_PREFIXES.items():
        if key.startswith(prefix):
            return kind
    return None


def load_texts(lang_dirs):
    """{code: {key: text}} for the voice languages, from the first folder that has the code."""
    texts = {}
    for code in VOICE_LANGUAGES:
        for d in lang_dirs:
            p = Path(d) / f"{code}.json"
            if p.exists():
                data = json.loads(p.read_text(encoding="utf-8"))
                texts[code] = {k: v for k, v in data.items() if spoken_kind(k)}
                break
    return texts


def spoken_keys(lang_dirs):
    """The spoken keys, as the English file lists them."""
    for d in lang_dirs:
        p = Path(d) / "EN.json"
        if p.exists():
            return [k for k in json.loads(p.read_text(encoding="utf-8")) if spoken_kind(k)]
    return []


def clip_path(out_dir, code, key):
    return Path(out_dir) / code / f"{key}.wav"


def read_wav(path):
    """(rate, channels, bits, list of samples interleaved) of a PCM WAV file."""
    raw = Path(path).read_bytes()
    if raw[:4] != b"RIFF" or raw[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(raw):
        cid, size = raw[pos:pos + 4], struct.unpack("<I", raw[pos + 4:pos + 8])[0]
        body = raw[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif cid == b"data":
            data = body
        pos += 8 + size + (size & 1)
    if not fmt or data is None:
        raise ValueError("no format or data chunk")
    tag, channels, rate, _, _, bits = fmt
    if tag != 1 or bits != 16:
        raise ValueError(f"not 16-bit PCM (format {tag}, {bits} bits)")
    n = len(data) // 2
    return rate, channels, bits, list(struct.unpack(f"<{n}h", data[:n * 2]))


def write_wav(path, samples, rate=RATE, channels=CHANNELS):
    data = struct.pack(f"<{len(samples)}h", *samples)
    head = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    head += b"fmt " + struct.pack("<IHHIIHH", 16, 1, channels, rate, rate * channels * 2, channels * 2, 16)
    head += b"data" + struct.pack("<I", len(data))
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_suffix(".tmp")
    tmp.write_bytes(head + data)
    tmp.replace(path)
